// page_test.js - the web build's page (web/index.html, web/page.js) in
// headless Chromium, around a TEST STUB of the show (fixtures/
// stub_talvenhold.js, copied in as talvenhold.js; never shipped). Each test
// serves a scratch site holding the page in a sub-folder, with a stub
// module and .wasm and .data files of known sizes, and checks the page's
// states: the download with its size, the start click with the sound
// running, the picture letterboxed 4:3 on black, the end and "watch again"
// (without a second download), and one line naming what failed for each
// thing that can: WebGL, Web Audio, the content, the show itself, a page
// opened as a file.
// Run: node tests/web/page_test.js (node's own test runner).
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { decodePng, pixelAt } = require('../../scripts/web/png.js');
const { serve } = require('../../scripts/web/serve.js');
const { finish } = require('../../scripts/web/site.js');

const Repository = path.join(__dirname, '..', '..');
const SubFolder = 'some/host/talvenhold/';  // the page works from any folder of a host
const WasmBytes = 1200000;
const DataBytes = 3400000;
const StubColour = [51, 153, 102, 255];  // the stub's clear colour (0.2, 0.6, 0.4)
const OnePixelPng = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
                                'base64');

let scratch;
let browser;

// A site folder with the page in SubFolder, the show's files gzipped as the
// build packs them; `leaveOut` names a file not to write. The stand-ins of
// the module and the content are random bytes, which gzip cannot shrink, so
// the download's size is theirs. `unpacked`: as a host that unpacks .gz in
// transit gives them, the bytes themselves under the packed names.
// `finished`: stamped by the build's last step, as a real site is
// (scripts/web/site.js: the build's version, the service worker); the
// content's stand-in is then `dataBytes` long.
function makeSite(name, leaveOut = '', { unpacked = false, finished = false, dataBytes = DataBytes } = {}) {
  const root = path.join(scratch, name);
  const folder = path.join(root, SubFolder);
  fs.mkdirSync(folder, { recursive: true });
  fs.copyFileSync(path.join(Repository, 'web', 'index.html'), path.join(folder, 'index.html'));
  fs.copyFileSync(path.join(Repository, 'web', 'page.js'), path.join(folder, 'page.js'));
  fs.copyFileSync(path.join(Repository, 'web', 'manifest.webmanifest'), path.join(folder, 'manifest.webmanifest'));
  // The still and the icon the page names, as one pixel each.
  fs.mkdirSync(path.join(folder, 'icons'));
  for (const picture of ['poster.png', 'icons/talvenhold-192.png', 'icons/talvenhold-512.png'])
    fs.writeFileSync(path.join(folder, picture), OnePixelPng);
  const files = {
    'talvenhold.js': fs.readFileSync(path.join(__dirname, 'fixtures', 'stub_talvenhold.js')),
    'talvenhold.wasm': crypto.randomBytes(WasmBytes),
    'talvenhold.data': crypto.randomBytes(dataBytes),
  };
  for (const [file, bytes] of Object.entries(files))
    if (file !== leaveOut) fs.writeFileSync(path.join(folder, `${file}.gz`), unpacked ? bytes : zlib.gzipSync(bytes));
  const version = finished ? finish(path.join(Repository, 'web'), folder) : '';
  return { root, folder, version };
}

// The page served from a site, with the stub's options and any hook set
// before the page's own scripts.
async function openPage(site, { stub = {}, hook = '', on = browser } = {}) {
  const server = await serve(site.root);
  const page = await on.open();
  await page.beforeScripts(`window.talvStubOptions = ${JSON.stringify(stub)};\n${hook}`);
  page.server = server;
  page.address = server.url + SubFolder;
  return page;
}

const state = (page) => page.evaluate('document.body.dataset.state');
const shown = (page, id) =>
  page.evaluate(`(() => { const r = document.getElementById(${JSON.stringify(id)}).getBoundingClientRect();
                          return r.width > 0 && r.height > 0; })()`);

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'talv-page-test-'));
  browser = await launch({ width: 1200, height: 600 });
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('from a sub-folder the page downloads the show with its size, then offers the start', async () => {
  const page = await openPage(makeSite('loads'));
  try {
    await page.throttle(2000000);  // about two seconds for the 4.6 MB
    await page.navigate(page.address);
    assert.equal(await page.evaluate('document.title'), 'talvenhold');
    const during = await page.waitFor(`(() => {
      const t = document.getElementById('size').textContent;
      return document.body.dataset.state === 'loading' && /^[1-9]/.test(t) ? t : '';
    })()`);
    assert.match(during, /^\d+\.\d MB of 4\.6 MB$/);
    assert.equal(await page.evaluate('document.getElementById("start").disabled'), true);
    await page.throttle(0);
    await page.waitFor('document.body.dataset.state === "ready"');
    assert.equal(await page.evaluate('document.getElementById("size").textContent'), '4.6 MB of 4.6 MB');
    assert.equal(await page.evaluate('parseFloat(document.querySelector("#bar div").style.width)'), 100);
    assert.equal(await page.evaluate('document.getElementById("start").disabled'), false);
    assert.equal(await shown(page, 'keys'), true);
    assert.match(await page.evaluate('document.getElementById("keys").textContent'), /F: full screen\. Escape/);
    assert.equal(await shown(page, 'error'), false);
    assert.deepEqual(page.consoleErrors, []);
    // Every address the page asked for is inside its own folder (the show's
    // script runs from its unpacked bytes, a blob: address of the page's own).
    const own = (url) => url.startsWith(page.address) || url.startsWith(`blob:${new URL(page.address).origin}/`);
    const outside = page.requests.filter((url) => !own(url));
    assert.deepEqual(outside, []);
  } finally {
    await page.close();
    await page.server.close();
  }
});

test('the click starts the show with the sound running, its picture 4:3 on black; the end offers it again', async () => {
  const page = await openPage(makeSite('runs'), { stub: { runMs: 1e9 } });  // each run ends when told
  try {
    await page.navigate(page.address);
    await page.waitFor('document.body.dataset.state === "ready"');
    await page.click('#start');
    await page.waitFor('window.talvStub.runs.length === 1 && window.talvStub.runs[0].frames > 3');
    const first = await page.evaluate('window.talvStub.runs[0]');
    assert.equal(first.wasmBytes, WasmBytes);
    assert.equal(first.dataBytes, DataBytes);
    assert.equal(first.audioState, 'running');
    assert.equal(first.audioRate, 44100);  // the music's frequency, asked for
    assert.equal(first.canvasInPage, true);
    assert.equal(await state(page), 'running');
    assert.equal(await shown(page, 'panel'), false);

    // 1200 x 600: the picture is 800 x 600 in the middle, black pillars beside it.
    const shot = decodePng(await page.screenshot());
    assert.deepEqual([shot.width, shot.height], [1200, 600]);
    assert.deepEqual(pixelAt(shot, 600, 300), StubColour);
    assert.deepEqual(pixelAt(shot, 205, 5), StubColour);
    assert.deepEqual(pixelAt(shot, 995, 595), StubColour);
    for (const [x, y] of [[5, 300], [195, 5], [1005, 595], [1195, 300]])
      assert.deepEqual(pixelAt(shot, x, y), [0, 0, 0, 255], `pillar at ${x}, ${y}`);

    await page.evaluate('window.talvStub.finish(0)');
    await page.waitFor('document.body.dataset.state === "ended"');
    assert.equal(await shown(page, 'again'), true);
    assert.equal(await shown(page, 'start'), false);
    assert.equal(await shown(page, 'progress'), false);
    await page.click('#again');
    await page.waitFor('window.talvStub.runs.length === 2 && window.talvStub.runs[1].frames > 3');
    const second = await page.evaluate('window.talvStub.runs[1]');
    assert.equal(second.dataBytes, DataBytes);
    assert.equal(second.audioState, 'running');
    assert.equal(await state(page), 'running');
    await page.evaluate('window.talvStub.finish(0)');
    await page.waitFor('document.body.dataset.state === "ended"');
    // The show's files were downloaded once for both runs.
    for (const file of ['talvenhold.wasm.gz', 'talvenhold.data.gz', 'talvenhold.js.gz'])
      assert.equal(page.requests.filter((url) => url.endsWith(file)).length, 1, file);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
    await page.server.close();
  }
});

const refuseWebGl = `{
  const real = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
  };
}`;

// What can fail, and the line the page must show for it.
const failures = [
  { what: 'WebGL refused by the page', hook: refuseWebGl, line: /gives no WebGL, which the show draws with/ },
  { what: 'no Web Audio', hook: 'delete window.AudioContext; delete window.webkitAudioContext;',
    line: /has no Web Audio/ },
  { what: 'the content missing', leaveOut: 'talvenhold.data',
    line: /^Could not load talvenhold\.data: the server answered 404\.$/ },
  { what: 'the content damaged', damage: 'talvenhold.data', line: /^Could not load talvenhold\.data: the download is damaged\.$/ },
  { what: 'no DecompressionStream', hook: 'delete window.DecompressionStream;', line: /cannot unpack the show's download/ },
  { what: 'the module missing', leaveOut: 'talvenhold.wasm',
    line: /^Could not load talvenhold\.wasm: the server answered 404\.$/ },
  { what: 'the show aborting', stub: { abort: 'no sound device' }, click: true,
    line: /^The show stopped: no sound device$/ },
  { what: 'the show failing to start', stub: { reject: 'out of memory' }, click: true,
    line: /^The show stopped: out of memory$/ },
  { what: 'the show ending on an error', stub: { runMs: 50, exitCode: 1 }, click: true,
    line: /^The show ended on an error \(exit code 1\)/ },
];

for (const f of failures) {
  test(`${f.what} is named on the page, not a blank page`, async () => {
    const site = makeSite(f.what.replace(/\W+/g, '-'), f.leaveOut);
    if (f.damage) {  // a gzip stream cut off in its middle
      const file = path.join(site.folder, `${f.damage}.gz`);
      fs.truncateSync(file, Math.floor(fs.statSync(file).size / 2));
    }
    const page = await openPage(site, { stub: f.stub, hook: f.hook });
    try {
      await page.navigate(page.address);
      if (f.click) {
        await page.waitFor('document.body.dataset.state === "ready"');
        await page.click('#start');
      }
      await page.waitFor('document.body.dataset.state === "failed"');
      assert.match(await page.evaluate('document.getElementById("error").textContent'), f.line);
      assert.equal(await shown(page, 'error'), true);
      assert.equal(await shown(page, 'panel'), true);
      assert.equal(await shown(page, 'start'), false);
      assert.ok(page.consoleErrors.some((e) => e.startsWith('talvenhold: ')), 'the failure is in the console too');
    } finally {
      await page.close();
      await page.server.close();
    }
  });
}

test('a browser that refuses WebGL gets the line, not a blank page', async () => {
  const refusing = await launch({ webgl: false, width: 1200, height: 600 });
  try {
    const page = await openPage(makeSite('no-webgl'), { on: refusing });
    try {
      await page.navigate(page.address);
      await page.waitFor('document.body.dataset.state === "failed"');
      assert.match(await page.evaluate('document.getElementById("error").textContent'), /gives no WebGL/);
      // The line is drawn: the screenshot holds the error's colour where the line is.
      const box = await page.evaluate(`(() => { const r = document.getElementById('error').getBoundingClientRect();
                                                return [r.left, r.top, r.width, r.height]; })()`);
      const shot = decodePng(await page.screenshot());
      let lit = 0;
      for (let y = Math.ceil(box[1]); y < box[1] + box[3]; ++y)
        for (let x = Math.ceil(box[0]); x < box[0] + box[2]; ++x) if (pixelAt(shot, x, y)[0] > 100) ++lit;
      assert.ok(lit > 100, `only ${lit} pixels of the error line are lit`);
    } finally {
      await page.close();
      await page.server.close();
    }
  } finally {
    await refusing.close();
  }
});

test('the page opened as a file says it has to be served', async () => {
  const site = makeSite('as-file');
  const page = await browser.open();
  await page.navigate('file://' + path.join(site.folder, 'index.html'));
  await page.waitFor('document.body.dataset.state === "failed"');
  assert.match(await page.evaluate('document.getElementById("error").textContent'), /has to come from a web server/);
  assert.equal(await shown(page, 'error'), true);
  await page.close();
});

test('from a host that unpacks the packed files in transit the page takes them as they come', async () => {
  const page = await openPage(makeSite('unpacked', '', { unpacked: true }));
  try {
    await page.navigate(page.address);
    await page.waitFor('document.body.dataset.state === "ready"');
    await page.click('#start');
    await page.waitFor('window.talvStub.runs.length === 1 && window.talvStub.runs[0].frames > 3');
    const run = await page.evaluate('window.talvStub.runs[0]');
    assert.deepEqual([run.wasmBytes, run.dataBytes], [WasmBytes, DataBytes]);
    assert.deepEqual(page.consoleErrors, []);
  } finally {
    await page.close();
    await page.server.close();
  }
});

test('a first visit keeps the page for the next without the network; a new build served replaces it whole', async () => {
  const first = makeSite('offline', '', { finished: true });
  const served = [];  // every address the server was asked for, the worker's requests too
  let server = await serve(first.root, 0, { onRequest: (url) => served.push(url) });
  const port = new URL(server.url).port;
  const address = server.url + SubFolder;
  const caches = (page) => page.evaluate('caches.keys()');
  const visit = async () => {
    const page = await browser.open();
    await page.navigate(address);
    await page.waitFor('["ready", "failed"].includes(document.body.dataset.state)', 20000);
    assert.equal(await state(page), 'ready', await page.evaluate('document.getElementById("error").textContent'));
    return page;
  };
  const play = async (page) => {
    await page.click('#start');
    await page.waitFor('window.talvStub.runs.length === 1 && window.talvStub.runs[0].frames > 3');
    return page.evaluate('window.talvStub.runs[0]');
  };
  try {
    // The first visit: the worker is registered in the page's own folder and
    // keeps every file of this build in one cache.
    let page = await visit();
    const scope = await page.waitFor(`navigator.serviceWorker.getRegistration().then((r) => r && r.active &&
                                        r.active.state === 'activated' && r.scope)`, 20000);
    assert.equal(scope, address);
    assert.deepEqual(await caches(page), [`talvenhold /${SubFolder} ${first.version}`]);
    assert.ok(page.requests.some((url) => url.endsWith(`talvenhold.data.gz?v=${first.version}`)));
    // The worker kept what the page had downloaded: each packed file came over the wire once.
    for (const file of ['talvenhold.js.gz', 'talvenhold.wasm.gz', 'talvenhold.data.gz'])
      assert.equal(served.filter((url) => url.split('?')[0].endsWith(file)).length, 1, file);
    assert.deepEqual(page.consoleErrors, []);
    await page.close();

    // The server stopped: the next visit plays all the same.
    await server.close();
    page = await visit();
    assert.equal((await play(page)).dataBytes, DataBytes);
    await page.close();

    // A new build on the server: the next visit has it, every file of it.
    fs.rmSync(first.root, { recursive: true, force: true });
    const second = makeSite('offline', '', { finished: true, dataBytes: DataBytes + 1000 });
    assert.notEqual(second.version, first.version);
    server = await serve(second.root, Number(port));
    page = await visit();
    assert.equal(await page.evaluate('document.querySelector(\'meta[name="talvenhold-build"]\').content'), second.version);
    assert.equal((await play(page)).dataBytes, DataBytes + 1000);
    // Its worker takes over and the old build's files go, all at once.
    await page.waitFor(`caches.keys().then((k) => k.length === 1 && k[0].endsWith(${JSON.stringify(second.version)}))`, 20000);
    await page.close();
  } finally {
    await server.close();
  }
});

test('the link preview\'s absolute addresses are there only when the build is told the page\'s address', () => {
  const head = (site) => fs.readFileSync(path.join(site.folder, 'index.html'), 'utf8');
  const told = makeSite('preview-told');
  finish(path.join(Repository, 'web'), told.folder, { url: 'https://example.org/demos/talvenhold' });
  const page = head(told);
  assert.match(page, /<meta property="og:image" content="https:\/\/example\.org\/demos\/talvenhold\/poster\.png">/);
  assert.match(page, /<meta property="og:url" content="https:\/\/example\.org\/demos\/talvenhold\/">/);
  assert.match(page, /<meta property="og:title" content="talvenhold">/);
  const untold = makeSite('preview-untold', '', { finished: true });
  assert.doesNotMatch(head(untold), /og:image|og:url|twitter:image|<!-- absolute addresses -->/);
  assert.match(head(untold), /<meta property="og:description" content="[^"]+">/);
  // Not an address: refused, the page left as it was.
  for (const bad of ['', 'example.org', 'javascript:alert(1)', 'https://x/"><script>'])
    assert.throws(() => finish(path.join(Repository, 'web'), untold.folder, { url: bad }), /not an http\(s\) address/);
});

test('the Start screen says the show\'s length as capture\'s parts report gives it', () => {
  const site = makeSite('length');
  const report = path.join(site.root, 'parts.json');
  fs.writeFileSync(report, JSON.stringify({ fps: 60, parts_ms: [0, 26000], length_ms: 211150 }));
  finish(path.join(Repository, 'web'), site.folder, { parts: report });
  assert.match(fs.readFileSync(path.join(site.folder, 'index.html'), 'utf8'),
               /<p id="about"><span id="length">3:31<\/span> &middot; a quorvane production/);
  fs.writeFileSync(report, JSON.stringify({ fps: 60, parts_ms: [0] }));
  assert.throws(() => finish(path.join(Repository, 'web'), site.folder, { parts: report }), /names no length/);
});
