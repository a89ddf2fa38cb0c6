// golden_frames.js - what the page tests share of the golden frames: the
// twelve moments of the desktop's references (tests/golden/), a reference
// as RGB bytes, the difference of a thumbnail from it, Chromium's limits,
// the hook that makes the golden frames module (frames.cpp) draw the
// moments in the real page and keep its thumbnails (window.talvThumbnails)
// and its run's times (window.talvRun), and the thumbnail of the show's own
// canvas. golden_test.js (Chromium) and engines_test.js (Firefox, WebKit)
// compare with it, each with its engine's limits, and player_test.js the
// show's seeks in Chromium.
// Depends on node's fs and path, and scripts/web/png.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { decodePng } = require('../../scripts/web/png.js');

const GoldenMs = [6000, 20000, 40000, 66000, 90000, 102000, 120000, 146000, 165000, 176000, 190000, 204000];
const Width = 160, Height = 120;

// The reference as RGB bytes, top row first.
function reference(source, ms) {
  const file = path.join(source, 'tests', 'golden', `${String(ms).padStart(6, '0')}.png`);
  const png = decodePng(fs.readFileSync(file));
  assert.deepEqual([png.width, png.height], [Width, Height], file);
  const rgb = Buffer.alloc(Width * Height * 3);
  for (let i = 0; i < Width * Height; ++i) png.rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return rgb;
}

// Mean absolute difference, the largest, and how many channels are further
// off than farLevels.
function difference(a, b, farLevels) {
  let sum = 0, most = 0, far = 0;
  for (let i = 0; i < a.length; ++i) {
    const d = Math.abs(a[i] - b[i]);
    sum += d;
    if (d > most) most = d;
    if (d > farLevels) far += 1;
  }
  return { mean: sum / a.length, most, far };
}

// The same thumbnail one pixel to the right: a picture the limits must tell
// from its reference.
function movedOnePixel(rgb) {
  const moved = Buffer.alloc(rgb.length);
  for (let y = 0; y < Height; ++y) rgb.copy(moved, (y * Width + 1) * 3, y * Width * 3, (y * Width + Width - 1) * 3);
  return moved;
}

// Chromium's limits (golden_test.js says why these), which the show's own
// seeks keep too (player_test.js).
const ChromiumLimits = {
  mean: 0.5,                                   // mean absolute difference a channel, levels of 255
  farLevels: 8,                                // a channel further off than this is far off
  far: Math.floor(Width * Height * 3 * 0.005),  // of a thumbnail's channels at most this many far off
};

// An expression for the show's page: the thumbnail of its canvas (800 x 600
// device pixels, averaged 5 x 5 as the references are; the drawing is kept
// after the swap), RGB bytes in base64; a string naming the canvas's size
// where it has another.
const Averaged = 5;
const canvasThumbnail = `(() => {
  const canvas = document.getElementById('canvas');
  if (canvas.width !== ${Width * Averaged} || canvas.height !== ${Height * Averaged})
    return 'the canvas is ' + canvas.width + ' x ' + canvas.height;
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext('2d');
  context.drawImage(canvas, 0, 0);
  const rgba = context.getImageData(0, 0, copy.width, copy.height).data;
  let text = '';
  for (let y = 0; y < ${Height}; ++y)
    for (let x = 0; x < ${Width}; ++x)
      for (let c = 0; c < 3; ++c) {
        let sum = 0;
        for (let dy = 0; dy < ${Averaged}; ++dy)
          for (let dx = 0; dx < ${Averaged}; ++dx)
            sum += rgba[((y * ${Averaged} + dy) * copy.width + x * ${Averaged} + dx) * 4 + c];
        text += String.fromCharCode(Math.floor((sum + ${Averaged * Averaged / 2}) / ${Averaged * Averaged}));
      }
  return btoa(text);
})()`;

// The page's hook: the module is given the moments and its thumbnails kept.
const framesHook = (moments) => `{
  let real;
  window.talvThumbnails = [];
  Object.defineProperty(window, 'createTalvenhold', { configurable: true,
    get() {
      return real && ((settings) => {
        settings.talvFramesMs = ${JSON.stringify(moments)};
        settings.talvThumbnail = (ms, drawMs, segment, rgb) => {
          let text = '';
          for (let i = 0; i < rgb.length; ++i) text += String.fromCharCode(rgb[i]);
          window.talvThumbnails.push({ ms, drawMs, segment, rgb: btoa(text) });
        };
        settings.onExit = ((onExit) => (code) => {
          window.talvRun = { ms: settings.talvRunMs, waitMs: settings.talvWaitMs || 0,
                             startUpMs: settings.talvStartUpMs };
          onExit(code);
        })(settings.onExit);
        return real(settings);
      });
    },
    set(v) { real = v; } });
}`;

// Plays the golden frames module on a page that has its hook and has the
// site open: waits for Start, clicks it, waits for the run's end; the
// thumbnails and the run's times.
async function playGoldenFrames(page) {
  await page.waitFor('document.body.dataset.state === "ready"', 60000);
  await page.click('#start');
  await page.waitFor('["ended", "failed"].includes(document.body.dataset.state)', 240000);
  assert.equal(await page.evaluate('document.body.dataset.state'), 'ended',
               await page.evaluate('document.getElementById("error").textContent'));
  return { thumbnails: await page.evaluate('window.talvThumbnails'), run: await page.evaluate('window.talvRun') };
}

// Each thumbnail against its reference under `limits` (ChromiumLimits'
// shape): each moment's figures printed after `label`, each held to the
// limits, and the limits shown to tell every picture moved by one pixel.
// The worst figures; `dump(ms, rgb)`, when given, sees each thumbnail.
function checkThumbnails(thumbnails, source, limits, label, dump = null) {
  assert.equal(thumbnails.length, GoldenMs.length);
  const within = (d) => d.mean <= limits.mean && d.far <= limits.far;
  const worst = { mean: 0, most: 0, far: 0 };
  let told = 0;
  thumbnails.forEach((t, i) => {
    assert.equal(t.ms, GoldenMs[i]);
    assert.ok(t.drawMs >= t.ms && t.drawMs < t.ms + 17, `frame for ${t.ms} ms drawn at ${t.drawMs} ms`);
    const rgb = Buffer.from(t.rgb, 'base64');
    assert.equal(rgb.length, Width * Height * 3);
    if (dump) dump(t.ms, rgb);
    const ref = reference(source, t.ms);
    const d = difference(rgb, ref, limits.farLevels);
    console.log(`${label} ${t.ms} ms (segment ${t.segment}): mean ${d.mean.toFixed(3)}, most ${d.most}, ` +
                `${d.far} channels more than ${limits.farLevels} off`);
    assert.ok(d.mean <= limits.mean, `${t.ms} ms: mean difference ${d.mean.toFixed(3)} above ${limits.mean}`);
    assert.ok(d.far <= limits.far, `${t.ms} ms: ${d.far} channels more than ${limits.farLevels} levels off, ` +
                                   `above ${limits.far}`);
    for (const k of Object.keys(worst)) worst[k] = Math.max(worst[k], d[k]);
    if (!within(difference(movedOnePixel(rgb), ref, limits.farLevels))) ++told;
  });
  assert.equal(told, GoldenMs.length, 'the limits tell every picture moved by one pixel from its reference');
  return worst;
}

module.exports = { GoldenMs, Width, Height, ChromiumLimits, reference, difference, movedOnePixel, framesHook,
                   canvasThumbnail, playGoldenFrames, checkThumbnails };
