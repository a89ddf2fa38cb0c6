// driver_test.js - the Chromium driver (scripts/web/chromium.js) and the
// static server (scripts/web/serve.js) on a page of their own
// (fixtures/driver_page.html): what the page tests rely on them for. A page
// is served and loaded, its console errors are read (and a clean page has
// none), a click is a real user's, keys arrive, expressions are evaluated,
// a screenshot shows the page's own pixels, a WebGL context can be made in
// software, and a refused WebGL (by the browser's flags or by a hook before
// the page's scripts) is seen by the page.
// Run: node tests/web/driver_test.js (node's own test runner).
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { decodePng, pixelAt } = require('../../scripts/web/png.js');
const { serve } = require('../../scripts/web/serve.js');

let server;
let browser;

before(async () => {
  server = await serve(path.join(__dirname, 'fixtures'));
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

test('a served page loads with no console error, and its faults are all read', async () => {
  const clean = await browser.open(server.url + 'driver_page.html');
  assert.equal(await clean.evaluate('document.title'), 'driver page');
  assert.deepEqual(clean.consoleErrors, []);

  const faulty = await browser.open(server.url + 'driver_page.html?faults');
  // The three come as the page runs; wait for them (at most 5 s).
  for (const deadline = Date.now() + 5000; faulty.consoleErrors.length < 3 && Date.now() < deadline;)
    await new Promise((r) => setTimeout(r, 50));
  const errors = faulty.consoleErrors.join('\n');
  assert.match(errors, /a console error/);
  assert.match(errors, /an uncaught exception/);
  assert.match(errors, /no-such-file\.js|404/);
});

test('the server gives nothing outside its folder and types the module', async () => {
  const page = await browser.open(server.url + 'driver_page.html');
  const status = await page.evaluate(`Promise.all([
    fetch('../driver_test.js').then((r) => r.status),
    fetch('%2e%2e/driver_test.js').then((r) => r.status),
    fetch('driver_page.html').then((r) => r.headers.get('content-type')),
  ])`);
  assert.deepEqual(status, [404, 404, 'text/html; charset=utf-8']);
});

test('a click is a trusted click on the element, and keys arrive', async () => {
  const page = await browser.open(server.url + 'driver_page.html');
  await page.click('#press');
  await page.click('#press');
  assert.deepEqual(await page.evaluate('window.clicks'), [true, true]);
  await assert.rejects(page.click('#nothing'), /no element #nothing/);
  await page.press('Escape');
  await page.press('f');
  assert.deepEqual(await page.evaluate('window.keys'), ['Escape', 'f']);
});

test('an exception thrown by an evaluated expression comes back as one', async () => {
  const page = await browser.open(server.url + 'driver_page.html');
  assert.equal(await page.evaluate('6 * 7'), 42);
  assert.equal(await page.evaluate('new Promise((r) => setTimeout(() => r("late"), 10))'), 'late');
  await assert.rejects(page.evaluate('no_such_name'), /no_such_name is not defined/);
});

test('WebGL is drawn in software, and the screenshot shows the page as drawn', async () => {
  const page = await browser.open(server.url + 'driver_page.html');
  assert.equal(await page.evaluate('window.drawRed()'), true);
  const shot = decodePng(await page.screenshot());
  const viewport = await page.evaluate('[innerWidth, innerHeight, devicePixelRatio]');
  assert.deepEqual([shot.width, shot.height], [viewport[0] * viewport[2], viewport[1] * viewport[2]]);
  assert.deepEqual(pixelAt(shot, 5, shot.height - 5), [10, 20, 30, 255]);  // the page's background
  assert.deepEqual(pixelAt(shot, 232, 132), [255, 0, 0, 255]);             // the canvas's middle
});

test('a browser that refuses WebGL is seen by the page', async () => {
  const refusing = await launch({ webgl: false });
  try {
    const page = await refusing.open(server.url + 'driver_page.html');
    assert.equal(await page.evaluate('window.drawRed()'), false);
  } finally {
    await refusing.close();
  }
});

test('a hook that runs before the page can refuse WebGL alone', async () => {
  const page = await browser.open();
  await page.beforeScripts(`{
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  }`);
  await page.navigate(server.url + 'driver_page.html');
  assert.equal(await page.evaluate('window.drawRed()'), false);
  assert.equal(await page.evaluate('!!document.createElement("canvas").getContext("2d")'), true);
});
