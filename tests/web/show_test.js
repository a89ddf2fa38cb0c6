// show_test.js - the web build's show itself (TALV_WEB_SITE: the folder
// `make web` writes) on its page in headless Chromium (SwiftShader's WebGL),
// served from a sub-folder of a scratch host: its content is the Linux
// build's byte for byte; the start click asks the full-screen question as a
// page dialog and, answered Yes, starts frames on the page's canvas, the
// picture 4:3 on black in device pixels, at no more than the pace of 60 a
// second; each Escape press skips one segment however long the key is held
// (the eighth ends the show, and the page offers it again, which plays it
// again); F switches full screen, where Escape still skips with the
// keyboard locked; No, and a WebGL context refused, end on the page's error
// line.
//
// The show is started on the audio library's silent output
// (talvTestSilentOutput): the web build has no sound device yet, and
// without one the show stops at its start with "Can't initialize digital
// sound system". The music's own check waits for the device.
// Run: node tests/web/show_test.js (node's own test runner), with the
// environment ctest gives it (tests/web.cmake).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { decodePng, pixelAt } = require('../../scripts/web/png.js');
const { serve } = require('../../scripts/web/serve.js');

const Site = process.env.TALV_WEB_SITE;
const Content = process.env.TALV_CONTENT_DIR;
const SubFolder = 'a/b/talvenhold/';
const Question = 'The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?';

let scratch, browser, server;

before(async () => {
  assert.ok(Site && fs.existsSync(path.join(Site, 'talvenhold.wasm')), `no web build in ${Site}`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'talv-show-test-'));
  fs.cpSync(Site, path.join(scratch, SubFolder), { recursive: true });
  server = await serve(scratch);
  browser = await launch({ width: 1200, height: 600 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// The page's hook on the factory: the settings page.js gives the module,
// with the silent output, kept as window.talvModule. `more` runs first.
const factoryHook = (more = '') => `{
  ${more}
  let real;
  Object.defineProperty(window, 'createTalvenhold', { configurable: true,
    get() {
      return real && ((settings) => {
        settings.talvTestSilentOutput = true;
        window.talvModule = settings;
        return real(settings);
      });
    },
    set(v) { real = v; } });
}`;

async function openShow(hook = factoryHook()) {
  const page = await browser.open();
  await page.beforeScripts(hook);
  await page.navigate(server.url + SubFolder);
  await page.waitFor('document.body.dataset.state === "ready"', 60000);
  return page;
}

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

// Starts the show: the click, the question answered Yes, the first frames.
async function startShow(page) {
  await page.click('#start');
  const question = await answer(page, 6);
  await page.waitFor('(window.talvModule.talvShown || 0) > 5', 30000);
  return question;
}

test('the content packed for the page is the Linux build\'s, byte for byte', () => {
  const script = fs.readFileSync(path.join(Site, 'talvenhold.js'), 'utf8');
  const start = script.indexOf('loadPackage({"files":');
  assert.ok(start >= 0, 'talvenhold.js names no preloaded files');
  const json = script.slice(start + 'loadPackage('.length, script.indexOf('})', start) + 1);
  const files = JSON.parse(json).files;
  const data = fs.readFileSync(path.join(Site, 'talvenhold.data'));
  const packed = new Map(files.map((f) => [f.filename, data.subarray(f.start, f.end)]));
  const expected = ['/texture.dat'];
  for (const folder of ['data', 'textures'])
    for (const name of fs.readdirSync(path.join(Content, folder))) expected.push(`/${folder}/${name}`);
  assert.deepEqual([...packed.keys()].sort(), expected.sort());
  for (const [name, bytes] of packed)
    assert.ok(bytes.equals(fs.readFileSync(path.join(Content, name))), `${name} differs from the content set's`);
  assert.equal(files.reduce((end, f) => Math.max(end, f.end), 0), data.length, 'nothing else in the package');
});

test('the click asks the question as a page dialog; Yes starts the show on the canvas, 4:3 on black', async () => {
  const page = await openShow();
  try {
    const question = await startShow(page);
    assert.deepEqual(question, { caption: 'Tavu GL', text: Question, buttons: ['No', 'Yes'] });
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
  const page = await openShow(factoryHook(`window.requestAnimationFrame = (callback) =>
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
    // Watched again: a new run of the module on a new canvas, from the start.
    await page.evaluate('window.talvModule.firstRun = true');
    await page.click('#again');
    await answer(page, 6);
    await page.waitFor('(window.talvModule.talvShown || 0) > 5', 30000);
    assert.equal(await page.evaluate('window.talvModule.firstRun'), undefined);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('F switches full screen on and off, the drawable the screen\'s in device pixels; Escape skips there too', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    await page.press('f');
    await page.waitFor('document.fullscreenElement !== null', 5000);
    assert.match(await page.evaluate('document.body.dataset.fullscreen'), /^(locked|unlocked)$/);
    await page.waitFor('canvas.width === Math.round(canvas.clientWidth * devicePixelRatio)', 5000);
    await page.press('f');
    // The page's line about leaving goes with the browser's word that it has.
    await page.waitFor('document.fullscreenElement === null && !("fullscreen" in document.body.dataset)', 5000);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');

    // With the keyboard locked (this browser locks it) Escape still skips
    // in full screen: eight presses end the show, and the end leaves full screen.
    await page.press('f');
    await page.waitFor('document.body.dataset.fullscreen === "locked"', 5000);
    for (let press = 1; press <= 8; ++press) {
      const now = await shownFrames(page);
      await page.press('Escape');
      if (press < 8) await page.waitFor(`window.talvModule.talvShown > ${now + 3}`, 10000);
    }
    await page.waitFor('document.body.dataset.state === "ended"', 10000);
    await page.waitFor('document.fullscreenElement === null', 5000);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

// What ends the show at its start, the boxes it shows first, and the line
// the page is left with.
const refusals = [
  {
    what: 'No to the full-screen question',
    hook: factoryHook(),
    boxes: [[7, { caption: 'Tavu GL', text: Question, buttons: ['No', 'Yes'] }],
            [1, { caption: 'ERROR', text: 'Program Will Now Close.', buttons: ['OK'] }]],
    line: /^The show ended on an error \(exit code 1\): ERROR: Program Will Now Close\.$/,
  },
  {
    what: 'a WebGL context refused to the show',
    // The page's own check passes; the show's canvas is refused.
    hook: factoryHook(`const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return this.id === 'canvas' && /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
      };`),
    boxes: [[6, { caption: 'Tavu GL', text: Question, buttons: ['No', 'Yes'] }],
            [1, { caption: 'ERROR', text: "Can't Create An OpenGL ES 2.0 Rendering Context.", buttons: ['OK'] }]],
    line: /^The browser refused the show a WebGL context, which it draws with/,
  },
];

for (const r of refusals) {
  test(`${r.what} shows the show's boxes, then the page's error line`, async () => {
    const page = await openShow(r.hook);
    try {
      await page.click('#start');
      for (const [button, expected] of r.boxes) {
        assert.deepEqual(await answer(page, button), expected);
      }
      await page.waitFor('document.body.dataset.state === "failed"', 10000);
      assert.match(await page.evaluate('document.getElementById("error").textContent'), r.line);
      assert.equal(await page.evaluate('document.getElementById("error").hidden'), false);
    } finally {
      await page.close();
    }
  });
}

test('the music plays from the start click, its level and position read from the page',
     { todo: 'the web build has no sound device yet: this is checked once it has' }, () => {});
