// engines.js - the show's page measured in each browser engine as a viewer
// meets it: the time from opening the page to its Start screen (the title
// drawn) and to its Start button (the download done), the first frame after
// the Start click, the frames a second the page presents in each of the
// eight parts (some seconds of each, Escape moving on to the next), and the
// bytes that came over the wire (the files the page asked for, as the
// server sent them).
//
// Run (Firefox and WebKit run headed, so on an X server, with a sound server):
//   scripts/with-null-sound.sh xvfb-run -a -s "-screen 0 1280x800x24" \
//     node scripts/web/engines.js [FOLDER] [--engines chromium,firefox,webkit] [--seconds S] [--json FILE]
// FOLDER is the web build's folder (build-web/talvenhold-web). Not part of
// make test: it takes a minute or two an engine. Depends on node, the three
// drivers (chromium.js, firefox.js, webkit.js), serve.js and show_hook.js.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const { serve } = require('./serve.js');
const { showHook } = require('./show_hook.js');

const Drivers = { chromium: './chromium.js', firefox: './firefox.js', webkit: './webkit.js' };
const Parts = 8;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function options() {
  const args = process.argv.slice(2);
  const o = { folder: 'build-web/talvenhold-web', engines: Object.keys(Drivers), seconds: 5, json: null };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--engines') o.engines = args[++i].split(',');
    else if (args[i] === '--seconds') o.seconds = Number(args[++i]);
    else if (args[i] === '--json') o.json = args[++i];
    else o.folder = args[i];
  }
  for (const e of o.engines) if (!Drivers[e]) throw new Error(`no driver for ${e}`);
  if (!(o.seconds > 0)) throw new Error('--seconds takes a number above 0');
  return o;
}

// The site served through a counter of the bytes each response sent, with
// the show's hook first in the page (as engines_test.js serves it).
async function countingServer(folder, scratch) {
  fs.cpSync(folder, scratch, { recursive: true });
  fs.writeFileSync(path.join(scratch, 'talv-hook.js'), showHook());
  const page = path.join(scratch, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<head>', '<head>\n<script src="talv-hook.js"></script>'));
  const inner = await serve(scratch);
  const target = new URL(inner.url);
  const counted = { bytes: 0, requests: 0 };
  const proxy = http.createServer((request, response) => {
    const forward = http.request({ host: target.hostname, port: target.port, path: request.url, method: request.method,
                                   headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      if (!request.url.includes('talv-hook.js')) ++counted.requests;
      answer.on('data', (chunk) => {
        if (!request.url.includes('talv-hook.js')) counted.bytes += chunk.length;
      });
      answer.pipe(response);
    });
    forward.on('error', () => response.destroy());
    request.pipe(forward);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${proxy.address().port}/`,
    counted,
    close: async () => {
      proxy.closeAllConnections();
      await new Promise((resolve) => proxy.close(resolve));
      await inner.close();
    },
  };
}

async function measure(engine, o) {
  const scratch = fs.mkdtempSync(path.join(require('os').tmpdir(), `talv-engines-${engine}-`));
  const server = await countingServer(path.resolve(o.folder), path.join(scratch, 'site'));
  const browser = await require(Drivers[engine]).launch({ width: 1024, height: 768 });
  try {
    const page = await browser.open();
    const opened = Date.now();
    await page.navigate(server.url);
    const times = await page.waitFor(`(() => {
      const t = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
      return document.body.dataset.state === 'ready' &&
             { ready: performance.now(), title: t ? t.startTime : null };
    })()`, 120000);
    const navigated = Date.now() - opened;
    await page.click('#start');
    const clicked = await page.evaluate('performance.now()');
    const first = await page.waitFor('(window.talvModule && window.talvModule.talvShown > 0) && performance.now()', 60000);
    const parts = [];
    for (let part = 1; part <= Parts; ++part) {
      if (part > 1) {
        await page.press('Escape');
        if (part === 2 && await page.evaluate('document.body.dataset.fullscreen === "unlocked"')) {
          // This press left full screen (the engine keeps Escape there); the next moves on.
          await sleep(300);
          await page.press('Escape');
        }
      }
      await sleep(500);
      const a = await page.evaluate('[window.talvModule.talvShown, performance.now()]');
      await sleep(o.seconds * 1000);
      const b = await page.evaluate('[window.talvModule.talvShown, performance.now()]');
      parts.push(Number(((b[0] - a[0]) / ((b[1] - a[1]) / 1000)).toFixed(1)));
    }
    await page.close();
    return { engine, startScreenMs: times.title, readyMs: Number(times.ready.toFixed(0)), navigateMs: navigated,
             firstFrameMs: Number((first - clicked).toFixed(0)), fps: parts, bytes: server.counted.bytes,
             requests: server.counted.requests };
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

(async () => {
  const o = options();
  const results = [];
  for (const engine of o.engines) {
    const r = await measure(engine, o);
    results.push(r);
    console.log(`${engine}: Start screen ${r.startScreenMs === null ? '-' : r.startScreenMs.toFixed(0)} ms, ` +
                `Start ready ${r.readyMs} ms, first frame ${r.firstFrameMs} ms after Start; ` +
                `frames a second by part ${r.fps.join(' ')}; ${r.bytes} bytes over the wire in ${r.requests} requests`);
  }
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`load: ${load}`);
  if (o.json) fs.writeFileSync(o.json, JSON.stringify({ results, load }, null, 2));
})().catch((e) => {
  console.error(`engines.js: ${e.message}`);
  process.exit(1);
});
