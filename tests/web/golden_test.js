// golden_test.js - the show's picture drawn in the browser, against the same
// references as the desktop's (tests/golden/): the golden frames module
// (frames.cpp, built into TALV_WEB_FRAMES_SITE with the page) is started by
// the real page in headless Chromium, asked for the twelve moments of the
// desktop's golden frames, and its thumbnails are compared with the
// reference PNGs.
//
// The tolerance: thumbnails 800 x 600 averaged 5 x 5, as on the desktop, a
// mean difference of at most 0.5 of a level a channel (the layer's limit
// there, golden_frames_test.cpp), which holds here too (0.32 at worst,
// measured). The desktop's other limit, no channel off by more than 8, does
// not: the browser draws through the same ES 2.0 layer, but on another
// rasteriser (SwiftShader behind ANGLE, where the references come from
// Mesa's llvmpipe) with WebGL's shader translation in between, and its
// texture filtering picks other texels and mipmap levels at a title card's
// letters, a small far texture's details and a cone's edge: a few dozen
// thumbnail pixels of the 19200 come out up to 57 levels off (measured:
// 129 channels above 8 at worst, at 66 s). What holds instead is a bound on
// how many: at most 0.5 % of the channels (288) off by more than 8. The
// limits must still tell a changed picture: the same thumbnail moved one
// pixel sideways fails them.
// TALV_GOLDEN_DUMP=DIR writes each thumbnail's RGB bytes (160 x 120, top row
// first) into DIR, to look at a failure.
// Run: node tests/web/golden_test.js (node's own test runner), with the
// environment ctest gives it (tests/web.cmake).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { serve } = require('../../scripts/web/serve.js');
const { GoldenMs, ChromiumLimits, framesHook, playGoldenFrames, checkThumbnails } = require('./golden_frames.js');

const Site = process.env.TALV_WEB_FRAMES_SITE;
const Source = process.env.TALV_SOURCE_DIR || path.join(__dirname, '..', '..');
const SubFolder = 'frames/';

let scratch, browser, server;

before(async () => {
  assert.ok(Site && fs.existsSync(path.join(Site, 'talvenhold.wasm.gz')), `no golden frames module in ${Site}`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'talv-golden-test-'));
  fs.cpSync(Site, path.join(scratch, SubFolder), { recursive: true });
  server = await serve(scratch);
  browser = await launch({ width: 1024, height: 768 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('the golden frames drawn in the browser match the desktop references', async () => {
  const page = await browser.open();
  try {
    await page.beforeScripts(framesHook(GoldenMs));
    await page.navigate(server.url + SubFolder);
    const { thumbnails, run } = await playGoldenFrames(page);
    console.log(`the run took ${run.ms.toFixed(0)} ms, ${run.waitMs.toFixed(0)} ms of it waiting for the page, ` +
                `${run.startUpMs.toFixed(0)} ms of it starting up`);
    const dump = process.env.TALV_GOLDEN_DUMP &&
                 ((ms, rgb) => fs.writeFileSync(path.join(process.env.TALV_GOLDEN_DUMP, `${ms}.rgb`), rgb));
    const worst = checkThumbnails(thumbnails, Source, ChromiumLimits, 'chromium', dump || null);
    console.log(`largest mean difference ${worst.mean.toFixed(3)}, largest channel difference ${worst.most}, ` +
                `most channels far off ${worst.far}`);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
  }
});
