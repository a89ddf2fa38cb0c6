// engines_test.js - the show's page in the browser engines beside Chromium:
// Firefox (scripts/web/firefox.js, WebDriver BiDi) and WebKit
// (scripts/web/webkit.js, WebKitGTK's MiniBrowser under WebKitWebDriver),
// headed on the X server DISPLAY names, with a sound server of their own
// (tests/web.cmake runs this under xvfb-run and scripts/with-null-sound.sh).
//
// In the engine: the golden frames drawn by the real page (the golden frames
// module, as golden_test.js has it in Chromium) within the engine's limits;
// the real show: the Start click starts it, the picture moves, the music
// plays (its level above zero, its position moving with the page's clock,
// heard at the context's output), the player's pause, seek and next part by
// their keys, one part per Escape (after the first, which leaves full
// screen where the engine keeps Escape for itself: the page says so), the
// end screen and Watch again; no console error.
//
// The pages are served with a script of the test's first in the document
// (classic WebDriver has no hook before a document's scripts): the show's
// hook (scripts/web/show_hook.js) or the golden frames' hook, and a
// recorder of console errors and uncaught exceptions, which WebKit's
// protocol does not report.
// Run: node tests/web/engines_test.js firefox|webkit (node's own test runner).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { decodePng, pixelAt } = require('../../scripts/web/png.js');
const { serve } = require('../../scripts/web/serve.js');
const { showHook } = require('../../scripts/web/show_hook.js');
const { GoldenMs, ChromiumLimits, framesHook, playGoldenFrames, checkThumbnails } = require('./golden_frames.js');

const Engine = process.argv[2];
const Engines = { firefox: '../../scripts/web/firefox.js', webkit: '../../scripts/web/webkit.js' };
const ShowSite = process.env.TALV_WEB_SITE;
const FramesSite = process.env.TALV_WEB_FRAMES_SITE;
const Source = process.env.TALV_SOURCE_DIR || path.join(__dirname, '..', '..');
const HookFile = 'talv-test-hook.js';

// The golden frames are held to Chromium's limits (golden_frames.js) in
// each engine. Measured, the worst of the twelve moments (both at 66 s, a
// title card's letters): Firefox ESR 153 mean 0.311 with 130 channels far
// off, WebKitGTK 2.50 mean 0.341 with 119, against at most 0.5 and 288.

let scratch, browser, server;

// The site copied under `folder` of the scratch host with the test's script
// first in its page.
function hookedSite(site, folder, source) {
  const target = path.join(scratch, folder);
  fs.cpSync(site, target, { recursive: true });
  const recorder = `{
  window.talvErrors = [];
  const error = console.error;
  console.error = function (...words) {
    window.talvErrors.push(words.map(String).join(' '));
    return error.apply(this, words);
  };
  addEventListener('error', (e) => window.talvErrors.push(e.message || \`\${(e.target && (e.target.src || e.target.href)) || 'a file'} did not load\`), true);
  addEventListener('unhandledrejection', (e) => window.talvErrors.push(String(e.reason)));
}`;
  fs.writeFileSync(path.join(target, HookFile), `${recorder}\n${source}\n`);
  const page = path.join(target, 'index.html');
  const html = fs.readFileSync(page, 'utf8');
  assert.ok(html.includes('<head>'), 'the page has a head to put the hook in');
  fs.writeFileSync(page, html.replace('<head>', `<head>\n<script src="${HookFile}"></script>`));
  return `${server.url}${folder}`;
}

const errors = async (page) => [...(page.consoleErrors || []), ...(await page.evaluate('window.talvErrors'))];
const shownFrames = (page) => page.evaluate('(window.talvModule && window.talvModule.talvShown) || 0');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

before(async () => {
  assert.ok(Engines[Engine], `name an engine: ${Object.keys(Engines).join(' or ')}`);
  for (const site of [ShowSite, FramesSite])
    assert.ok(site && fs.existsSync(path.join(site, 'talvenhold.wasm.gz')), `no web build in ${site}`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), `talv-${Engine}-test-`));
  server = await serve(scratch);
  browser = await require(Engines[Engine]).launch({ width: 1024, height: 768 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test(`the golden frames drawn in ${Engine} match the desktop references`, async () => {
  const address = hookedSite(FramesSite, 'frames/', framesHook(GoldenMs));
  const page = await browser.open();
  try {
    await page.navigate(address);
    const { thumbnails } = await playGoldenFrames(page);
    checkThumbnails(thumbnails, Source, ChromiumLimits, Engine);
    assert.deepEqual(await errors(page), []);
  } finally {
    await page.close();
  }
});

test(`the show plays in ${Engine}: the picture moves, the music plays, pause, seek and parts, the end and again`,
     async () => {
  const address = hookedSite(ShowSite, 'show/', showHook());
  const page = await browser.open();
  try {
    await page.navigate(address);
    await page.waitFor('document.body.dataset.state === "ready"', 60000);
    await page.click('#start');
    await page.waitFor('(window.talvModule && window.talvModule.talvShown || 0) > 5', 30000);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    assert.equal(await page.evaluate('window.talvModule.talvBox'), undefined, 'a box was shown');

    // The picture moves: two screenshots half a second apart differ in
    // many pixels, and neither is blank.
    const first = decodePng(await page.screenshot());
    await sleep(500);
    const second = decodePng(await page.screenshot());
    let changed = 0, lit = 0;
    for (let y = 0; y < first.height; y += 4)
      for (let x = 0; x < first.width; x += 4) {
        const a = pixelAt(first, x, y), b = pixelAt(second, x, y);
        if (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 24) ++changed;
        if (b[0] + b[1] + b[2] > 60) ++lit;
      }
    const samples = Math.ceil(first.width / 4) * Math.ceil(first.height / 4);
    assert.ok(changed > samples / 50, `only ${changed} of ${samples} pixels changed in half a second`);
    assert.ok(lit > samples / 50, `only ${lit} of ${samples} pixels lit`);

    // The music: its level above zero, its position moving with the page's
    // clock, heard. WebKit's output starts up to a second after the first
    // frames, and the player then places the music where the picture is:
    // the readings begin once it moves.
    await page.waitFor('window.talvModule.talvMusic().position > 0.5', 10000);
    await sleep(300);
    const read = () => page.evaluate(`({ music: window.talvModule.talvMusic(), page: performance.now() / 1000,
                                         heard: window.talvTapPeak() })`);
    const readings = [];
    for (let i = 0; i < 10; ++i) {
      readings.push(await read());
      await sleep(200);
    }
    const moved = readings[9].music.position - readings[0].music.position;
    const elapsed = readings[9].page - readings[0].page;
    assert.ok(moved > elapsed - 0.25 && moved < elapsed + 0.25, `the music moved ${moved} s in ${elapsed} s of page time`);
    assert.ok(readings.filter((r) => r.music.left > 0 || r.music.right > 0).length >= 9, 'the music\'s level is zero');
    assert.ok(readings.filter((r) => r.heard > 0.01).length >= 9, 'nothing heard at the context\'s output');

    // Escape: where the engine keeps it for itself in full screen, the first
    // leaves full screen (the page says so), then one part a press.
    const fullScreen = await page.evaluate('document.fullscreenElement !== null');
    if (fullScreen && (await page.evaluate('document.body.dataset.fullscreen')) === 'unlocked') {
      await page.press('Escape');
      await page.waitFor('document.fullscreenElement === null', 10000);
    }
    // The player's controls by their keys: K pauses and goes on, Right is
    // 5 s on, N the next part.
    const player = () => page.evaluate('window.talvModule.talvPlayer');
    await page.press('k');
    await page.waitFor('document.body.dataset.state === "paused" && window.talvModule.talvPlayer.paused', 5000);
    const held = await player();
    await sleep(300);
    assert.equal((await player()).frame, held.frame, 'the picture moved while paused');
    await page.press('k');
    await page.waitFor(`document.body.dataset.state === "running" && window.talvModule.talvPlayer.frame > ${held.frame + 5}`,
                       5000);
    const before = await player();
    await page.press('ArrowRight');
    await page.waitFor(`window.talvModule.talvPlayer.ms >= ${before.ms + 5000}`, 10000);
    assert.ok((await player()).ms < before.ms + 7000, 'Right went more than 5 s on');
    await page.press('n');
    await page.waitFor('window.talvModule.talvPlayer.part === 2', 10000);

    // Escape, one part a press, to the eighth.
    for (let part = 2; part < 8; ++part) {
      await page.press('Escape');
      await page.waitFor(`window.talvModule.talvPlayer.part === ${part + 1}`, 10000);
    }
    const now = await shownFrames(page);
    await page.waitFor(`window.talvModule.talvShown > ${now + 30}`, 10000);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running', 'a press ended more than one part');
    await page.press('Escape');
    await page.waitFor('document.body.dataset.state === "ended"', 10000);
    assert.equal(await page.evaluate('document.getElementById("again").hidden'), false);
    assert.equal(await page.evaluate('document.title'), 'talvenhold');

    await page.evaluate('window.talvModule.firstRun = true');
    await page.click('#again');
    await page.waitFor('(window.talvModule.talvShown || 0) > 5 && !window.talvModule.firstRun', 30000);
    assert.equal(await page.evaluate('document.body.dataset.state'), 'running');
    assert.deepEqual(await errors(page), []);
  } finally {
    await page.close();
  }
});
