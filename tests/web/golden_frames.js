// golden_frames.js - what the page tests share of the golden frames: the
// twelve moments of the desktop's references (tests/golden/), a reference
// as RGB bytes, the difference of a thumbnail from it, and the hook that
// makes the golden frames module (frames.cpp) draw the moments in the real
// page and keep its thumbnails (window.talvThumbnails) and its run's times
// (window.talvRun). golden_test.js (Chromium) and engines_test.js (Firefox,
// WebKit) compare with it, each with its engine's limits.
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

module.exports = { GoldenMs, Width, Height, reference, difference, movedOnePixel, framesHook };
