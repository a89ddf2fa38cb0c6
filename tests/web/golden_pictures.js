// golden_pictures.js - the desktop's golden frames (tests/golden/) as the
// web build's tests compare the browser's pictures with them: the
// references as RGB bytes, a thumbnail's difference from one and the limits
// it must keep, and the thumbnail of a picture on the page's canvas.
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
// Used by golden_test.js (the golden frames module) and player_test.js
// (the show's own seeks). Depends on node and scripts/web/png.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { decodePng } = require('../../scripts/web/png.js');

const Source = process.env.TALV_SOURCE_DIR || path.join(__dirname, '..', '..');
const GoldenMs = [6000, 20000, 40000, 66000, 90000, 102000, 120000, 146000, 165000, 176000, 190000, 204000];
const Width = 160, Height = 120;
const Averaged = 5;         // the thumbnail's pixel: 5 x 5 of the 800 x 600 picture
const MeanLimit = 0.5;      // mean absolute difference a channel, levels of 255
const FarLevels = 8;        // a channel further off than this is far off
const FarShare = 0.005;     // of a thumbnail's channels at most this share far off
const FarLimit = Math.floor(Width * Height * 3 * FarShare);

// The reference as RGB bytes, top row first.
function reference(ms) {
  const file = path.join(Source, 'tests', 'golden', `${String(ms).padStart(6, '0')}.png`);
  const png = decodePng(fs.readFileSync(file));
  assert.deepEqual([png.width, png.height], [Width, Height], file);
  const rgb = Buffer.alloc(Width * Height * 3);
  for (let i = 0; i < Width * Height; ++i) png.rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return rgb;
}

// Mean absolute difference, the largest, and how many channels are far off.
function difference(a, b) {
  let sum = 0, most = 0, far = 0;
  for (let i = 0; i < a.length; ++i) {
    const d = Math.abs(a[i] - b[i]);
    sum += d;
    if (d > most) most = d;
    if (d > FarLevels) far += 1;
  }
  return { mean: sum / a.length, most, far };
}
const within = (d) => d.mean <= MeanLimit && d.far <= FarLimit;

// An expression for a page: the thumbnail of the show's canvas (800 x 600
// device pixels, its drawing kept after the swap), RGB bytes in base64; a
// string naming what is wrong where the canvas has another size.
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
          for (let dx = 0; dx < ${Averaged}; ++dx) sum += rgba[((y * ${Averaged} + dy) * copy.width + x * ${Averaged} + dx) * 4 + c];
        text += String.fromCharCode(Math.floor((sum + ${Averaged * Averaged / 2}) / ${Averaged * Averaged}));
      }
  return btoa(text);
})()`;

module.exports = { GoldenMs, Width, Height, MeanLimit, FarLevels, FarLimit, reference, difference, within,
                   canvasThumbnail };
