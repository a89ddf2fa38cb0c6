// player_test.js - the show's page as a viewer's player (TALV_WEB_SITE: the
// folder `make web` writes) in headless Chromium: the controls come with a
// move, a key or a tap and go after about 3 s with the cursor, never in the
// picture; each button and key does what it says and Escape still leaves a
// part; a seek lands on the golden picture of its moment with the music
// there; pause holds picture and music and resume goes on, the music with
// the picture within a frame; #t= links start there, a bad one is noted and
// ignored; a page out of sight pauses; the screen is kept awake while the
// show plays and only then; a phone (touch, pixel ratio 3, both
// ways round) shows the controls on a tap and nothing else, works them by
// touch, and fits the picture; a browser without full screen plays in the
// page without a question.
// Run: node tests/web/player_test.js (node's own test runner), with the
// environment ctest gives it (tests/web.cmake).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { serve } = require('../../scripts/web/serve.js');
const { showHook } = require('../../scripts/web/show_hook.js');
const { ChromiumLimits, reference, difference, canvasThumbnail } = require('./golden_frames.js');

const Site = process.env.TALV_WEB_SITE;
const Source = process.env.TALV_SOURCE_DIR || path.join(__dirname, '..', '..');
const SubFolder = 'show/';
const Fps = 60;
const FrameMs = 1000 / Fps;
const ControlsShowMs = 3000;

let scratch, browser, server;

before(async () => {
  assert.ok(Site && fs.existsSync(path.join(Site, 'talvenhold.wasm.gz')), `no web build in ${Site}`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'talv-player-test-'));
  fs.cpSync(Site, path.join(scratch, SubFolder), { recursive: true });
  server = await serve(scratch);
  // 800 x 600: the picture in the page's full screen is the golden frames' size.
  browser = await launch({ width: 800, height: 600 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The first frame drawn at or after ms, as the step timer numbers them.
function frameAt(ms) {
  const stepMs = (i) => Math.floor((2 * i * 1000 + Fps) / (2 * Fps));
  let i = Math.max(0, Math.floor(ms * Fps / 1000) - 1);
  while (stepMs(i) < ms) ++i;
  return i;
}

// The tab's own record: the first word of the program on its player, and
// the frames the browser shows a second (over the last second).
const Record = `
  let kept;
  Object.defineProperty(window, 'talvModule', { configurable: true,
    get() { return kept; },
    set(settings) {
      kept = settings;
      const said = settings.talvOnPlayer;
      settings.talvOnPlayer = (p) => {
        if (!window.talvFirstPlayer) window.talvFirstPlayer = p;
        said(p);
      };
    } });
  const frames = [];
  const count = (t) => {
    frames.push(t);
    while (frames.length && frames[0] < t - 1000) frames.shift();
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  window.talvRate = () => frames.length;
`;

async function openShow(hash = '', more = '') {
  const page = await browser.open();
  await page.beforeScripts(showHook(more + Record));
  await page.navigate(server.url + SubFolder + hash);
  await page.waitFor('document.body.dataset.state === "ready"', 60000);
  return page;
}

const playerOf = (page) => page.evaluate('window.talvModule && window.talvModule.talvPlayer');
const musicOf = (page) => page.evaluate('window.talvModule.talvMusic().position');

async function startShow(page) {
  await page.click('#start');
  await page.waitFor('window.talvModule && window.talvModule.talvPlayer && window.talvModule.talvPlayer.frame > 5',
                     30000);
}

// The program has shown `frame` (or gone past it, with `orLater`).
const shown = (page, frame, timeoutMs = 30000) =>
  page.waitFor(`window.talvModule.talvPlayer && window.talvModule.talvPlayer.frame === ${frame}`, timeoutMs);

const moveMouse = (page, x, y) => page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
const controlsShown = (page) => page.evaluate('document.body.dataset.controls !== undefined');

// A control is clicked as a viewer does: the mouse moved first, which shows them.
let mouseMoves = 0;
async function clickControl(page, selector) {
  await moveMouse(page, 400 + (++mouseMoves % 2) * 10, 300);
  await page.waitFor('getComputedStyle(document.getElementById("controls")).opacity === "1"', 2000);
  await page.click(selector);
}

async function pause(page) {
  await page.press(' ', 'Space');
  await page.waitFor('document.body.dataset.state === "paused" && window.talvModule.talvPlayer.paused', 5000);
  return playerOf(page);
}

test('the controls come with a move, a key or a tap and go after about 3 s with the cursor', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    const cursor = () => page.evaluate('getComputedStyle(document.getElementById("canvas")).cursor');
    assert.equal(await controlsShown(page), false);
    assert.equal(await cursor(), 'none');
    await moveMouse(page, 200, 200);
    await page.waitFor('document.body.dataset.controls !== undefined', 2000);
    const movedAt = Date.now();
    assert.equal(await cursor(), 'auto');
    await page.waitFor('getComputedStyle(document.getElementById("controls")).opacity === "1"', 2000);
    // Every control where a finger reaches it: 44 CSS pixels at least.
    const sizes = await page.evaluate(`[...document.querySelectorAll('#controls button, #seek')]
      .map((b) => [b.id || b.textContent, b.getBoundingClientRect().width, b.getBoundingClientRect().height])`);
    for (const [name, w, h] of sizes) assert.ok(w >= 44 && h >= 44, `${name} is ${w} x ${h}`);
    await page.waitFor('document.body.dataset.controls === undefined', ControlsShowMs + 2000);
    const goneAfter = Date.now() - movedAt;
    assert.ok(goneAfter >= ControlsShowMs - 300 && goneAfter < ControlsShowMs + 1500, `gone after ${goneAfter} ms`);
    assert.equal(await cursor(), 'none');
    assert.equal(await page.evaluate('getComputedStyle(document.getElementById("controls")).pointerEvents'), 'none');
    // A part's mark names it and its time under the pointer.
    await moveMouse(page, 100, 100);
    const mark = await page.evaluate(`(() => {
      const r = document.querySelector('#marks .mark[data-part="5"]').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })()`);
    await moveMouse(page, mark.x + 3, mark.y);
    await page.waitFor('!document.getElementById("tip").hidden', 2000);
    assert.equal(await page.evaluate('document.getElementById("tip").textContent'), 'Part 5 \u00b7 1:35');
    await page.waitFor('document.body.dataset.controls === undefined', ControlsShowMs + 2000);
    // A key shows them too (M twice: the sound off and on again).
    await page.press('m', 'KeyM');
    assert.equal(await controlsShown(page), true);
    await page.press('m', 'KeyM');
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('each key and button does what it says, and Escape still leaves the part playing', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    // Paused, each seek is seen alone: it starts from the frame on screen.
    const at = await pause(page);
    const frameThen = at.frame;
    await sleep(500);
    assert.equal((await playerOf(page)).frame, frameThen, 'paused, the picture stands');
    const steps = [
      ['ArrowRight', 'ArrowRight', +5000], ['l', 'KeyL', +10000], ['ArrowLeft', 'ArrowLeft', -5000],
      ['j', 'KeyJ', -10000],
    ];
    let ms = at.ms + 30000;
    await page.evaluate(`window.talvModule.talvCommands.push({ kind: 'seek', value: ${ms} })`);
    await shown(page, frameAt(ms));
    ms = (await playerOf(page)).ms;
    for (const [key, code, by] of steps) {
      await page.press(key, code);
      await shown(page, frameAt(ms + by));
      const p = await playerOf(page);
      assert.ok(p.paused, `${code} left the show paused`);
      ms = p.ms;
    }
    for (const [key, code] of [['Home', 'Home'], ['0', 'Digit0']]) {
      await page.evaluate(`window.talvModule.talvCommands.push({ kind: 'seek', value: 50000 })`);
      await shown(page, frameAt(50000));
      await page.press(key, code);
      await shown(page, 0);
    }
    // Space and K, and the button, pause and go on.
    for (const [what, act] of [['Space', () => page.press(' ', 'Space')], ['K', () => page.press('k', 'KeyK')],
                               ['the button', () => clickControl(page, '#play')]]) {
      const before = await playerOf(page);
      await act();
      await page.waitFor('document.body.dataset.state === "running"', 5000);
      await page.waitFor(`window.talvModule.talvPlayer.frame > ${before.frame + 10}`, 10000);
      await act();
      await page.waitFor('document.body.dataset.state === "paused"', 5000);
      assert.ok((await playerOf(page)).paused, what);
    }
    // N, the button and Escape each leave the part on screen: the next one
    // starts at the moment reached, paused or not.
    for (const [what, act] of [['N', () => page.press('n', 'KeyN')], ['the button', () => clickControl(page, '#next')],
                               ['Escape', () => page.press('Escape')]]) {
      const before = await playerOf(page);
      await act();
      await page.waitFor(`window.talvModule.talvPlayer.part === ${before.part + 1}`, 10000);
      const after = await playerOf(page);
      assert.ok(after.ms - before.ms < 200, `${what}: the next part starts at the moment reached`);
    }
    // M and the button: the output's gain, heard and not.
    await page.press('k', 'KeyK');
    await page.waitFor('document.body.dataset.state === "running"', 5000);
    await page.waitFor('window.talvTapPeak() > 0.01', 10000);
    await page.press('m', 'KeyM');
    assert.equal(await page.evaluate('window.talvModule.talvMuted'), true);
    await sleep(300);
    assert.equal(await page.evaluate('window.talvTapPeak()'), 0, 'muted, nothing is heard');
    assert.ok((await page.evaluate('window.talvModule.talvMusic().left')) > 0, 'the show still reads its music');
    await clickControl(page, '#mute');
    await page.waitFor('window.talvTapPeak() > 0.01', 5000);
    // The full-screen button is F's.
    const full = await page.evaluate('!!document.fullscreenElement');
    await clickControl(page, '#full');
    await page.waitFor(`!!document.fullscreenElement === ${!full}`, 5000);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('a seek lands on the golden picture of its moment, controls shown, with the music there', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    await pause(page);
    // Ten moments across the show, forward and back, far and near.
    const moments = [120000, 6000, 204000, 40000, 90000, 66000, 176000, 20000, 146000, 102000];
    const took = [];
    for (const ms of moments) {
      await moveMouse(page, 300 + (ms % 7), 300);
      const asked = Date.now();
      await page.evaluate(`window.talvModule.talvCommands.push({ kind: 'seek', value: ${ms} })`);
      await shown(page, frameAt(ms), 60000);
      took.push(Date.now() - asked);
      assert.equal(await controlsShown(page), true);
      const thumbnail = await page.evaluate(canvasThumbnail);
      assert.ok(!/^the canvas/.test(thumbnail), thumbnail);
      const d = difference(Buffer.from(thumbnail, 'base64'), reference(Source, ms), ChromiumLimits.farLevels);
      console.log(`${ms} ms: the picture after ${took[took.length - 1]} ms, mean difference ${d.mean.toFixed(3)}, ` +
                  `${d.far} channels far off`);
      assert.ok(d.mean <= ChromiumLimits.mean && d.far <= ChromiumLimits.far,
                `${ms} ms: mean ${d.mean.toFixed(3)} (limit ${ChromiumLimits.mean}), ${d.far} far (limit ` +
                `${ChromiumLimits.far})`);
      const music = await musicOf(page);
      assert.ok(Math.abs(music * 1000 - (await playerOf(page)).ms) < 1, `${ms} ms: the music at ${music} s`);
    }
    console.log(`a seek's picture came after ${Math.min(...took)} to ${Math.max(...took)} ms`);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

// The music's position when the frame on screen was drawn, less that
// frame's time, ms; and the music's position now less it, which adds the
// time since that frame was drawn (up to a frame of the browser's pace).
const musicOff = (page) => page.evaluate(`(() => {
  const m = window.talvModule;
  return [m.talvPlayer.music - m.talvPlayer.ms, m.talvMusic().position * 1000 - m.talvPlayer.ms];
})()`);
// Within a frame when drawn. Read later, the offset adds the time since
// that frame was drawn, which is the machine's pace: only reported.
async function inStep(page, what) {
  const [drawn, now] = await musicOff(page);
  assert.ok(drawn >= 0 && drawn < Math.ceil(FrameMs),
            `${what}: the music ${drawn.toFixed(1)} ms off its frame when drawn`);
  return [drawn, now];
}

test('pause holds picture and music, resume goes on from there, the music with the picture within a frame',
     async () => {
  const page = await openShow();
  try {
    await startShow(page);
    await page.waitFor('window.talvModule.talvPlayer.ms > 1000', 10000);
    for (let i = 0; i < 10; ++i) {
      await inStep(page, 'playing');
      await sleep(100);
    }
    const held = await pause(page);
    const heldMusic = await musicOf(page);
    const picture = await page.evaluate(canvasThumbnail);
    await sleep(1000);
    assert.equal((await playerOf(page)).frame, held.frame);
    assert.equal(await musicOf(page), heldMusic, 'paused, the music stands');
    assert.equal(await page.evaluate(canvasThumbnail), picture, 'paused, the picture stands');
    await page.press(' ', 'Space');
    await page.waitFor(`window.talvModule.talvPlayer.frame > ${held.frame + 30}`, 10000);
    const resumedMusic = await musicOf(page);
    assert.ok(resumedMusic > heldMusic && resumedMusic < heldMusic + 1.5, `resumed at ${resumedMusic} s`);
    await inStep(page, 'resumed');
    // Twenty seeks while playing, then the music against the picture.
    for (let i = 0; i < 20; ++i) {
      await page.evaluate(`window.talvModule.talvCommands.push({ kind: 'seek', value: ${10000 + i * 9000} })`);
      await shown(page, frameAt(10000 + i * 9000), 60000);
    }
    await page.waitFor(`window.talvModule.talvPlayer.frame > ${frameAt(10000 + 19 * 9000) + 30}`, 10000);
    const after = [];
    for (let i = 0; i < 10; ++i) {
      after.push(await inStep(page, 'after 20 seeks'));
      await sleep(100);
    }
    console.log('the music against the picture after 20 seeks, ms (drawn, read after): ' +
                after.map(([d, n]) => `${d.toFixed(1)}/${n.toFixed(1)}`).join(', ') +
                `; ${await page.evaluate('window.talvRate()')} frames a second`);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('a link\'s moment starts the show there after the click; a bad one is noted and ignored', async () => {
  const cases = [
    ['#t=95', 95000, /starts at 1:35/], ['#t=95.5', 95500, /starts at 1:35/], ['#t=1m35s', 95000, /starts at 1:35/],
    ['#t=abc', 0, /"abc" is not one the page knows/], ['#t=1m-5s', 0, /"1m-5s" is not one/],
    ['#t=999', 0, null],
  ];
  for (const [hash, ms, note] of cases) {
    const page = await openShow(hash);
    try {
      if (note) assert.match(await page.evaluate('document.getElementById("note").textContent'), note, hash);
      await page.click('#start');
      await page.waitFor('window.talvFirstPlayer', 30000);
      const first = await page.evaluate('window.talvFirstPlayer');
      if (hash !== '#t=999') assert.equal(first.frame, frameAt(ms), `${hash}: the first frame`);
      await page.waitFor(`window.talvModule.talvPlayer.ms < ${ms + 2000} && window.talvModule.talvPlayer.ms >= ${ms}`,
                         10000);
      if (hash === '#t=999')
        assert.match(await page.evaluate('document.getElementById("note").textContent'), /past the show's end/);
      assert.deepEqual(page.consoleErrors, [], hash);
    } finally {
      await page.close();
    }
  }
});

test('a link to the moment on screen: copied where the browser allows, else shown to select', async () => {
  const page = await openShow('#t=40');
  try {
    await startShow(page);
    const p = await pause(page);
    await clickControl(page, '#link');
    await page.waitFor('document.getElementById("link-note").firstChild.textContent !== ""', 5000);
    // Headless, the clipboard is refused without a permission: the link is shown.
    const shownLink = await page.evaluate('document.getElementById("link-text").value');
    const note = await page.evaluate('document.getElementById("link-note").textContent');
    const link = shownLink || /Copied: (\S+)/.exec(note)[1];
    assert.match(link, new RegExp(`/${SubFolder}#t=${Math.floor(p.ms / 100) / 10}$`.replace(/\./g, '\\.')));
    await page.close();
    const again = await openShow(link.slice(link.indexOf('#')));
    try {
      await again.click('#start');
      await again.waitFor('window.talvFirstPlayer', 30000);
      const first = await again.evaluate('window.talvFirstPlayer');
      assert.ok(first.ms <= p.ms && first.ms > p.ms - 100, `the link made at ${p.ms} ms starts at ${first.ms} ms`);
    } finally {
      await again.close();
    }
  } catch (e) {
    await page.close().catch(() => {});
    throw e;
  }
});

test('a page out of sight pauses music and picture, and goes on from the same moment when seen', async () => {
  const page = await openShow();
  try {
    await startShow(page);
    await page.waitFor('window.talvModule.talvPlayer.ms > 1000', 10000);
    const other = await browser.open();
    try {
      await other.send('Page.bringToFront');
      await page.waitFor('document.visibilityState === "hidden"', 5000);
      const hiddenMusic = await musicOf(page);
      const hiddenFrame = (await playerOf(page)).frame;
      await sleep(1500);
      assert.ok(Math.abs((await musicOf(page)) - hiddenMusic) < 0.1, 'out of sight, the music stands');
      assert.ok((await playerOf(page)).frame - hiddenFrame < 10, 'out of sight, the picture stands');
      await page.send('Page.bringToFront');
      await page.waitFor('document.visibilityState === "visible"', 5000);
      await page.waitFor(`window.talvModule.talvPlayer.frame > ${hiddenFrame + 30}`, 10000);
      assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
      const music = await musicOf(page);
      assert.ok(music > hiddenMusic && music < hiddenMusic + 1.5, `seen again, the music at ${music} s`);
      await inStep(page, 'seen again');
    } finally {
      await other.close();
    }
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('the screen is kept awake while the show plays, and let go when it pauses, is hidden or ends', async () => {
  // The browser's wake lock, counted: headless Chromium grants none.
  const page = await openShow('', `
    window.talvLocks = { held: 0, asked: 0 };
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: { request: async () => {
      window.talvLocks.asked += 1;
      window.talvLocks.held += 1;
      const lock = new EventTarget();
      lock.release = async () => {
        window.talvLocks.held -= 1;
        lock.dispatchEvent(new Event('release'));
      };
      return lock;
    } } });`);
  try {
    const held = (n) => page.waitFor(`window.talvLocks.held === ${n}`, 5000);
    await startShow(page);
    await held(1);
    await pause(page);
    await held(0);
    await page.press(' ', 'Space');
    await held(1);
    const other = await browser.open();
    await other.send('Page.bringToFront');
    await held(0);
    await page.send('Page.bringToFront');
    await other.close();
    await held(1);
    for (let part = (await playerOf(page)).part; part <= 8; ++part) {
      await page.press('n', 'KeyN');
      if (part < 8) await page.waitFor(`window.talvModule.talvPlayer.part === ${part + 1}`, 10000);
    }
    await page.waitFor('document.body.dataset.state === "ended"', 10000);
    await held(0);
    assert.equal(await page.evaluate('window.talvLocks.asked'), 3);
  } finally {
    await page.close();
  }
});

// A tap at (x, y) on an emulated touch screen.
async function tap(page, x, y) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function tapOn(page, selector) {
  const box = await page.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  })()`);
  await tap(page, box.x, box.y);
}

// The canvas box is width x height CSS pixels (to the pixel the layout
// rounds to), its drawable that in device pixels.
function fits(box, width, height) {
  assert.ok(Math.abs(box.width - width) <= 0.5 && Math.abs(box.height - height) <= 0.5,
            `the picture is ${box.width} x ${box.height}, not ${width} x ${height}`);
  assert.deepEqual(box.drawable, [Math.round(box.width * 3), Math.round(box.height * 3)]);
}

const canvasBox = (page) => page.evaluate(`(() => {
  const c = document.getElementById('canvas');
  return { width: c.clientWidth, height: c.clientHeight, drawable: [c.width, c.height] };
})()`);

test('on a phone a tap shows or hides the controls and nothing else, they work by touch, and the picture fits ' +
     'both ways round', async () => {
  const page = await browser.open();
  try {
    await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.beforeScripts(showHook());
    await page.navigate(server.url + SubFolder);
    await page.waitFor('document.body.dataset.state === "ready"', 60000);
    assert.equal(await page.evaluate('document.getElementById("gestures").hidden'), false, 'the gestures are named');
    assert.equal(await page.evaluate('document.getElementById("keys").hidden'), true, 'no keys on a phone');
    await tapOn(page, '#start');
    await page.waitFor('window.talvModule && window.talvModule.talvPlayer && window.talvModule.talvPlayer.frame > 5',
                       30000);
    // Portrait: the width; the drawable in device pixels.
    await page.waitFor('document.getElementById("canvas").width === 1170', 5000);
    fits(await canvasBox(page), 390, 390 * 3 / 4);
    // A tap shows the controls; it neither pauses nor skips.
    const before = await playerOf(page);
    await tap(page, 195, 300);
    await page.waitFor('document.body.dataset.controls !== undefined', 2000);
    await page.waitFor(`window.talvModule.talvPlayer.frame > ${before.frame + 20}`, 5000);
    let p = await playerOf(page);
    assert.equal(p.paused, false);
    assert.equal(p.part, before.part);
    // Another tap hides them, as it shows them.
    await tap(page, 195, 300);
    await page.waitFor('document.body.dataset.controls === undefined', 2000);
    await tap(page, 195, 300);
    await page.waitFor('document.body.dataset.controls !== undefined', 2000);
    // The controls by touch: within the lower part of the screen, a thumb's reach.
    const lowest = await page.evaluate('document.getElementById("play").getBoundingClientRect().top');
    assert.ok(lowest > 844 / 2, `the play button at ${lowest} px of 844`);
    await tapOn(page, '#next');
    await page.waitFor(`window.talvModule.talvPlayer.part === ${p.part + 1}`, 5000);
    await tapOn(page, '#play');
    await page.waitFor('document.body.dataset.state === "paused"', 5000);
    p = await playerOf(page);
    await sleep(500);
    assert.equal((await playerOf(page)).frame, p.frame);
    // Turned: the height, and the drawable follows.
    await page.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
    await page.waitFor('document.getElementById("canvas").height === 1170', 5000);
    fits(await canvasBox(page), 390 * 4 / 3, 390);
    // The picture is drawn again at its new size, though paused.
    await page.waitFor(`(() => {
      const c = document.createElement('canvas');
      c.width = 16; c.height = 12;
      const g = c.getContext('2d');
      g.drawImage(document.getElementById('canvas'), 0, 0, 16, 12);
      return g.getImageData(0, 0, 16, 12).data.some((v, i) => i % 4 !== 3 && v > 8);
    })()`, 5000);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});

test('where the browser has no full screen at all the show plays in the page, with no question', async () => {
  const page = await openShow('', 'delete Element.prototype.requestFullscreen;');
  try {
    await startShow(page);
    assert.equal(await page.evaluate('window.talvModule.talvBox'), undefined, 'a box was shown');
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    assert.deepEqual(await page.evaluate('[document.getElementById("canvas").width, document.getElementById("canvas").height]'),
                     [800, 600]);
    assert.equal(await page.evaluate('document.getElementById("full").hidden'), true, 'a full-screen button offered');
  } finally {
    await page.close();
  }
});
