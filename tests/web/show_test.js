// show_test.js - the web build's show itself (TALV_WEB_SITE: the folder
// `make web` writes) on its page in headless Chromium (SwiftShader's WebGL),
// served from a sub-folder of a scratch host: its content is the Linux
// build's byte for byte; the start click enters full screen with no
// question, as the desktop starts, and starts frames on the page's canvas,
// the picture 4:3 on black in device pixels, at no more than the pace of 60
// a second, and the music on the page's Web Audio, its level and position
// read as the program reads them and what the context renders heard; each
// Escape press skips one segment however long the key is held (the eighth
// ends the show, and the page offers it again, which plays it again); F
// switches full screen, where Escape still skips with the keyboard locked
// (and a lock's answer that comes late names no later full screen's way out).
// In a frame whose page does not allow full screen (fixtures/no_fullscreen.html)
// the browser refuses it and the full-screen question comes as a page
// dialog: Yes plays in the page, No ends on the page's error line, as a
// WebGL context refused does.
// Run: node tests/web/show_test.js (node's own test runner), with the
// environment ctest gives it (tests/web.cmake).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { decodePng, pixelAt } = require('../../scripts/web/png.js');
const { serve } = require('../../scripts/web/serve.js');
const { showHook } = require('../../scripts/web/show_hook.js');

const Site = process.env.TALV_WEB_SITE;
const Content = process.env.TALV_CONTENT_DIR;
const SubFolder = 'a/b/talvenhold/';
// The page that holds the show in a frame not allowed full screen, at the host's root.
const FramePage = 'no_fullscreen.html';
const Question = 'The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?';

let scratch, browser, server;

before(async () => {
  assert.ok(Site && fs.existsSync(path.join(Site, 'talvenhold.wasm.gz')), `no web build in ${Site}`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'talv-show-test-'));
  fs.cpSync(Site, path.join(scratch, SubFolder), { recursive: true });
  fs.copyFileSync(path.join(__dirname, 'fixtures', FramePage), path.join(scratch, FramePage));
  server = await serve(scratch);
  browser = await launch({ width: 1200, height: 600 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// Every tab runs the page's hook (scripts/web/show_hook.js: the module's
// settings as window.talvModule, the tap on what the context renders) in
// each of its documents, a frame's too.
async function openShow(hook = showHook()) {
  const page = await browser.open();
  await page.beforeScripts(hook);
  await page.navigate(server.url + SubFolder);
  await page.waitFor('document.body.dataset.state === "ready"', 60000);
  return page;
}

// The show's page in the frame of FramePage, driven as a tab is: its
// expressions are evaluated with the frame's window for the page's globals,
// its clicks land on the frame's elements.
async function openFramedShow(hook = showHook()) {
  const tab = await browser.open();
  await tab.beforeScripts(hook);
  const inFrame = (expression) =>
    `(() => { with (document.querySelector('iframe').contentWindow) { return (${expression}); } })()`;
  const framed = {
    consoleErrors: tab.consoleErrors,
    evaluate: (expression) => tab.evaluate(inFrame(expression)),
    waitFor: (expression, timeoutMs) => tab.waitFor(inFrame(expression), timeoutMs),
    async click(selector) {
      const at = await tab.evaluate(`(() => {
        const frame = document.querySelector('iframe').getBoundingClientRect();
        const e = document.querySelector('iframe').contentDocument.querySelector(${JSON.stringify(selector)});
        if (!e) return null;
        const r = e.getBoundingClientRect();
        return { x: frame.left + r.left + r.width / 2, y: frame.top + r.top + r.height / 2 };
      })()`);
      if (!at) throw new Error(`no element ${selector} in the frame to click`);
      for (const type of ['mousePressed', 'mouseReleased'])
        await tab.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: 1 });
    },
    close: () => tab.close(),
  };
  await tab.navigate(server.url + FramePage);
  await framed.waitFor('document.body && document.body.dataset.state === "ready"', 60000);
  return framed;
}

// The console errors of a page: each one of the kinds expected, and one of
// them at least the browser's own word that the frame may not go full
// screen where `refused`.
const FramesRefusal = /^Permissions policy violation: fullscreen is not allowed/;
const onlyErrors = (errors, kinds, refused) => {
  for (const e of errors) assert.ok(kinds.some((k) => k.test(e)), `unexpected console error: ${e}`);
  if (refused) assert.ok(errors.some((e) => FramesRefusal.test(e)), 'the browser said nothing of refusing full screen');
};

const box = (page) => page.evaluate(`(() => {
  const d = document.querySelector('dialog.talv-box[open]');
  return d && { caption: d.querySelector('h2').textContent, text: d.querySelector('p').textContent,
                buttons: [...d.querySelectorAll('button')].map((b) => b.textContent) };
})()`);

async function answer(page, button) {
  await page.waitFor('document.querySelector("dialog.talv-box[open]")', 30000);
  const shown = await box(page);
  await page.click(`dialog.talv-box[open] button[value="${button}"]`);
  return shown;
}

const shownFrames = (page) => page.evaluate('window.talvModule.talvShown || 0');

// Starts the show: the click, the first frames; no question is asked on
// the way (the page's full screen is the display's mode).
async function startShow(page, button = '#start') {
  await page.click(button);
  await page.waitFor('(window.talvModule.talvShown || 0) > 5', 30000);
  assert.equal(await page.evaluate('window.talvModule.talvBox'), undefined, 'a box was shown');
}

test('the content packed for the page is the Linux build\'s, byte for byte', () => {
  const unpacked = (name) => zlib.gunzipSync(fs.readFileSync(path.join(Site, `${name}.gz`)));
  // Only the packed files are in the page's folder: a host serves nothing twice.
  for (const name of ['talvenhold.js', 'talvenhold.wasm', 'talvenhold.data'])
    assert.equal(fs.existsSync(path.join(Site, name)), false, `${name} beside its packed file`);
  const script = unpacked('talvenhold.js').toString('utf8');
  const start = script.indexOf('loadPackage({"files":');
  assert.ok(start >= 0, 'talvenhold.js names no preloaded files');
  const json = script.slice(start + 'loadPackage('.length, script.indexOf('})', start) + 1);
  const files = JSON.parse(json).files;
  const data = unpacked('talvenhold.data');
  const packed = new Map(files.map((f) => [f.filename, data.subarray(f.start, f.end)]));
  const expected = ['/texture.dat'];
  for (const folder of ['data', 'textures'])
    for (const name of fs.readdirSync(path.join(Content, folder))) expected.push(`/${folder}/${name}`);
  assert.deepEqual([...packed.keys()].sort(), expected.sort());
  for (const [name, bytes] of packed)
    assert.ok(bytes.equals(fs.readFileSync(path.join(Content, name))), `${name} differs from the content set's`);
  assert.equal(files.reduce((end, f) => Math.max(end, f.end), 0), data.length, 'nothing else in the package');
});

test('the click starts the show in full screen with no question, on the canvas 4:3 on black', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    assert.equal(await page.evaluate('document.fullscreenElement === document.documentElement'), true);
    // As in a desktop's full screen, no cursor over the picture.
    assert.equal(await page.evaluate('canvas.style.cursor'), 'none');
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    assert.equal(await page.evaluate('document.title'), 'quorvane :: talvenhold');
    assert.deepEqual(await page.evaluate('[canvas.width, canvas.height]'), [800, 600]);

    // At most 60 frames a second, whatever the browser's pace.
    const before = await shownFrames(page);
    const t0 = await page.evaluate('performance.now()');
    await new Promise((r) => setTimeout(r, 2000));
    const frames = (await shownFrames(page)) - before;
    const seconds = ((await page.evaluate('performance.now()')) - t0) / 1000;
    assert.ok(frames > 0, 'frames go on');
    assert.ok(frames <= 60 * seconds + 2, `${frames} frames in ${seconds.toFixed(2)} s`);

    // 1200 x 600: the picture in the middle 800 x 600, black pillars beside it.
    const shot = decodePng(await page.screenshot());
    for (const [x, y] of [[5, 300], [195, 5], [1005, 595], [1195, 300]])
      assert.deepEqual(pixelAt(shot, x, y), [0, 0, 0, 255], `pillar at ${x}, ${y}`);
    let lit = 0;
    for (let y = 0; y < 600; y += 10)
      for (let x = 200; x < 1000; x += 10) if (pixelAt(shot, x, y).slice(0, 3).some((c) => c > 40)) ++lit;
    assert.ok(lit > 200, `only ${lit} of 4800 samples of the picture are lit`);

    // The drawable follows the canvas's box, in device pixels.
    await page.resize(800, 800, 2);
    await page.waitFor('canvas.width === 1600 && canvas.height === 1200', 5000);
    await page.resize(1200, 600, 1);
    await page.waitFor('canvas.width === 800 && canvas.height === 600', 5000);
    const after = await shownFrames(page);
    await page.waitFor(`window.talvModule.talvShown > ${after + 5}`, 5000);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('on a display faster than 60 Hz the show still shows at most 60 frames a second', async () => {
  // Animation frames every 4 ms, as a 250 Hz display gives them.
  const page = await openShow(showHook(`window.requestAnimationFrame = (callback) =>
    setTimeout(() => callback(performance.now()), 4);`));
  try {
    await startShow(page);
    const before = await shownFrames(page);
    const t0 = await page.evaluate('performance.now()');
    await new Promise((r) => setTimeout(r, 2000));
    const frames = (await shownFrames(page)) - before;
    const seconds = ((await page.evaluate('performance.now()')) - t0) / 1000;
    assert.ok(frames >= 20 * seconds, `only ${frames} frames in ${seconds.toFixed(2)} s`);
    assert.ok(frames <= 60 * seconds + 2, `${frames} frames in ${seconds.toFixed(2)} s`);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('each Escape press skips one segment however long it is held: the eighth ends the show', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    for (let press = 1; press <= 7; ++press) {
      await page.hold('Escape', press % 2 ? 6 : 0);
      const now = await shownFrames(page);
      await page.waitFor(`window.talvModule.talvShown > ${now + 3}`, 10000);
    }
    // Segment 8 runs for half a minute: still running after seven presses
    // and their repeats, had any repeat counted it would have ended.
    const now = await shownFrames(page);
    await page.waitFor(`window.talvModule.talvShown > ${now + 30}`, 10000);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    await page.press('Escape');
    await page.waitFor('document.body.dataset.state === "ended"', 10000);
    assert.equal(await page.evaluate('document.getElementById("again").hidden'), false);
    // The window is gone with the show: the tab is the page's again.
    assert.equal(await page.evaluate('document.title'), 'talvenhold');
    // Watched again: a new run of the module on a new canvas, from the start.
    // The end left full screen; the click enters it again.
    await page.waitFor('document.fullscreenElement === null', 10000);
    await page.evaluate('window.talvModule.firstRun = true');
    await startShow(page, '#again');
    assert.equal(await page.evaluate('window.talvModule.firstRun'), undefined);
    assert.equal(await page.evaluate('document.fullscreenElement === document.documentElement'), true);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

// The page says how to leave full screen once the browser has answered its
// keyboard lock (a busy page may get the answer late): what is waited on.
const Locked = 'document.fullscreenElement !== null && document.body.dataset.fullscreen === "locked"';
const Left = 'document.fullscreenElement === null && !("fullscreen" in document.body.dataset)';

test('F switches full screen off and on, the drawable the screen\'s in device pixels; Escape skips there too', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    // This browser locks the keyboard: the start's full screen says so.
    await page.waitFor(Locked, 20000);
    await page.press('f');
    // The page's line about leaving goes with the browser's word that it has.
    await page.waitFor(Left, 20000);
    await page.waitFor('canvas.width === Math.round(canvas.clientWidth * devicePixelRatio)', 5000);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    // Out of full screen the viewer has the cursor over the page again.
    assert.equal(await page.evaluate('canvas.style.cursor'), '');
    await page.press('f');
    await page.waitFor(Locked, 20000);
    await page.waitFor('canvas.width === Math.round(canvas.clientWidth * devicePixelRatio)', 5000);
    assert.equal(await page.evaluate('canvas.style.cursor'), 'none');

    // With the keyboard locked Escape still skips in full screen: eight
    // presses end the show, and the end leaves full screen.
    for (let press = 1; press <= 8; ++press) {
      const now = await shownFrames(page);
      await page.press('Escape');
      if (press < 8) await page.waitFor(`window.talvModule.talvShown > ${now + 3}`, 10000);
    }
    await page.waitFor('document.body.dataset.state === "ended"', 10000);
    await page.waitFor(Left, 10000);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('where the browser refuses full screen the question comes as a page dialog, and Yes plays in the page',
     async () => {
  const page = await openFramedShow();
  try {
    await page.click('#start');
    assert.deepEqual(await answer(page, 6), { caption: 'Tavu GL', text: Question, buttons: ['No', 'Yes'] });
    await page.waitFor('(window.talvModule.talvShown || 0) > 5', 30000);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    assert.equal(await page.evaluate('document.fullscreenElement'), null);
    // Windowed, as the desktop's Yes: the cursor stays.
    assert.equal(await page.evaluate('canvas.style.cursor'), '');
    assert.deepEqual(await page.evaluate('[canvas.width, canvas.height]'), [800, 600]);
    const now = await shownFrames(page);
    await page.waitFor(`window.talvModule.talvShown > ${now + 30}`, 10000);
    onlyErrors(page.consoleErrors, [FramesRefusal], true);
  } finally {
    await page.close();
  }
});

test('a keyboard lock\'s late answer does not name the way out of a later full screen, nor of none', async () => {
  // The browser's answers to the page's keyboard locks held back, to be
  // given in the order a busy page may get them.
  const page = await openShow(showHook(`window.talvLocks = [];
    navigator.keyboard.lock = () => new Promise((resolve, reject) => window.talvLocks.push({ resolve, reject }));`));
  try {
    await startShow(page);
    await page.waitFor('window.talvLocks.length === 1', 10000);
    await page.press('f');
    await page.waitFor(Left, 20000);
    await page.press('f');
    await page.waitFor('document.fullscreenElement !== null && window.talvLocks.length === 2', 20000);
    // The second full screen's lock is granted; the first one's refusal comes after.
    await page.evaluate('window.talvLocks[1].resolve()');
    await page.waitFor(Locked, 5000);
    await page.evaluate('window.talvLocks[0].reject(new DOMException("superseded", "AbortError"))');
    await page.evaluate('new Promise((r) => setTimeout(r, 100))');
    assert.equal(await page.evaluate('document.body.dataset.fullscreen'), 'locked');
    // Refused for the full screen that asked: the other way out is named.
    await page.press('f');
    await page.waitFor(Left, 20000);
    await page.press('f');
    await page.waitFor('document.fullscreenElement !== null && window.talvLocks.length === 3', 20000);
    await page.evaluate('window.talvLocks[2].reject(new DOMException("no", "NotAllowedError"))');
    await page.waitFor('document.body.dataset.fullscreen === "unlocked"', 5000);
    // Granted only once full screen is over: no line comes back.
    await page.press('f');
    await page.waitFor(Left, 20000);
    await page.press('f');
    await page.waitFor('document.fullscreenElement !== null && window.talvLocks.length === 4', 20000);
    await page.press('f');
    await page.waitFor(Left, 20000);
    await page.evaluate('window.talvLocks[3].resolve()');
    await page.evaluate('new Promise((r) => setTimeout(r, 100))');
    assert.equal(await page.evaluate('"fullscreen" in document.body.dataset'), false);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

// What ends the show at its start, the boxes it shows first, and the line
// the page is left with; full screen, where it was entered, is left.
const refusals = [
  {
    what: 'No to the full-screen question (a frame not allowed full screen)',
    open: () => openFramedShow(),
    boxes: [[7, { caption: 'Tavu GL', text: Question, buttons: ['No', 'Yes'] }],
            [1, { caption: 'ERROR', text: 'Program Will Now Close.', buttons: ['OK'] }]],
    line: /^The show ended on an error \(exit code 1\): ERROR: Program Will Now Close\.$/,
    errors: (errors) => onlyErrors(errors, [FramesRefusal, /^talvenhold: The show ended on an error/], true),
  },
  {
    what: 'a WebGL context refused to the show',
    // The page's own check passes; the show's canvas is refused.
    open: () => openShow(showHook(`const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return this.id === 'canvas' && /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
      };`)),
    boxes: [[1, { caption: 'ERROR', text: "Can't Create An OpenGL ES 2.0 Rendering Context.", buttons: ['OK'] }]],
    line: /^The browser refused the show a WebGL context, which it draws with/,
    errors: (errors) => onlyErrors(errors, [/^talvenhold: The browser refused the show a WebGL context/], false),
  },
];

for (const r of refusals) {
  test(`${r.what} shows the show's boxes, then the page's error line`, async () => {
    const page = await r.open();
    try {
      await page.click('#start');
      for (const [button, expected] of r.boxes) {
        assert.deepEqual(await answer(page, button), expected);
      }
      await page.waitFor('document.body.dataset.state === "failed"', 10000);
      assert.match(await page.evaluate('document.getElementById("error").textContent'), r.line);
      assert.equal(await page.evaluate('document.getElementById("error").hidden'), false);
      await page.waitFor(Left, 10000);
      r.errors(page.consoleErrors);
    } finally {
      await page.close();
    }
  });
}

// One block of the music, seconds: what is heard may lead the count by the
// block being played.
const Block = 2048 / 44100;

test('the start click starts the music: its level above zero, its position moving with the page\'s clock, heard',
     async () => {
  const page = await openShow();
  try {
    await startShow(page);
    const read = () => page.evaluate(`({ music: window.talvModule.talvMusic(), page: performance.now() / 1000,
                                         heard: window.talvTapPeak() })`);
    const readings = [];
    for (let i = 0; i < 12; ++i) {
      readings.push(await read());
      await new Promise((r) => setTimeout(r, 200));
    }
    const first = readings[0], last = readings[readings.length - 1];
    // The music started with the show: a moment in, not before.
    assert.ok(first.music.position >= 0 && first.music.position < 5, `at ${first.music.position} s`);
    const moved = last.music.position - first.music.position;
    const elapsed = last.page - first.page;
    assert.ok(elapsed > 2, `read over ${elapsed} s`);
    assert.ok(moved > elapsed - 0.25 && moved < elapsed + Block, `moved ${moved} s in ${elapsed} s of page time`);
    for (let i = 1; i < readings.length; ++i)
      assert.ok(readings[i].music.position >= readings[i - 1].music.position, 'the position never goes back');
    // The show's music is never quiet for long in its first seconds.
    const loud = readings.filter((r) => r.music.left > 0 || r.music.right > 0).length;
    assert.ok(loud >= readings.length - 1, `${loud} of ${readings.length} levels above zero`);
    assert.ok(readings.every((r) => r.music.left <= 1 && r.music.right <= 1));
    const heard = readings.filter((r) => r.heard > 0.01).length;
    assert.ok(heard >= readings.length - 1, `rendered above 0.01 in ${heard} of ${readings.length} readings`);
    assert.equal(await page.evaluate('window.talvModule.talvAudio.sampleRate'), 44100);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});
