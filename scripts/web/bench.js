// bench.js - the frame-time bench natively and in the browser, in one run,
// side by side per segment (make web-bench):
//
//   1. natively: `capture --bench --gl es2` and `--gl gl1` (the reference);
//   2. in headless Chromium, once on each rasteriser (SwiftShader, Chromium's
//      own, and Mesa's llvmpipe through ANGLE over the system's GL, the one
//      the native bench draws with): the same bench, capture's, compiled for
//      the web, on its own test page (tests/web/bench_page.cpp,
//      fixtures/bench_page.html), each swap given its animation frame at
//      once and each glFinish made to wait for the GPU process (the page
//      says how); each segment's median set against native ES 2.0's;
//   3. the show itself on its own page, paced by the browser's animation
//      frames (sound on, muted by the browser): the frames it presents per
//      second over each segment, and the first frame's time after Start;
//   4. the page's sizes: talvenhold.js and .wasm gzipped, talvenhold.data
//      raw and gzipped, and the content's largest files by kind.
//
// Usage: node scripts/web/bench.js --capture BIN --bench-site DIR --show-site DIR
//          --content DIR [--from S] [--to S] [--json FILE] [--skip native,page,llvmpipe,show]
//          [--profile S0:S1] [--rounds N]
// --rounds N runs 1 and 2 segment by segment instead, the three kinds
// (native ES 2.0, the page on SwiftShader, on llvmpipe) taking turns, N
// rounds over, each segment's figures the median of its rounds': on a
// machine whose load drifts, the ratios then compare runs made within
// seconds of each other (fixed function is left out).
// --profile runs the bench page once more over show times S0 to S1 (s) with
// the DevTools protocol's sampling profiler on (on llvmpipe unless that is
// skipped), and names where the page's main thread spends its time (self
// time by function, the GPU process's work showing as the wait in
// readPixels).
// Figures are what the machine gives, with its load (uptime) printed before
// and after; nothing here judges them against a target.
// Not here: the bench's own logic (tools/capture/bench.cpp, the one bench).
// Depends on node, chromium.js, serve.js and the builds named.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const { launch } = require('./chromium.js');
const { serve } = require('./serve.js');

const SegmentCount = 8;
const BenchTimeoutMs = 60 * 60 * 1000;  // the whole show in the page, on a busy machine
const ShowTimeoutMs = 8 * 60 * 1000;    // the show is 211 s long
const EdgeMs = 500;                     // frames this near a segment's edge are not counted
const LargestListed = 6;                // largest content files named per kind

function usage(message) {
  process.stderr.write(`bench.js: ${message}\nusage: node scripts/web/bench.js --capture BIN --bench-site DIR ` +
                       '--show-site DIR --content DIR [--from S] [--to S] [--json FILE] [--skip native,page,llvmpipe,show]\n');
  process.exit(2);
}

function parseArgs(argv) {
  const options = { skip: new Set() };
  const valued = ['--capture', '--bench-site', '--show-site', '--content', '--from', '--to', '--json', '--skip',
                  '--profile', '--rounds'];
  for (let i = 0; i < argv.length; ++i) {
    if (!valued.includes(argv[i])) usage(`unknown argument ${argv[i]}`);
    if (i + 1 >= argv.length) usage(`${argv[i]} needs a value`);
    const value = argv[++i];
    const key = argv[i - 1].slice(2);
    if (key === 'skip') value.split(',').forEach((s) => options.skip.add(s));
    else if (key === 'profile') {
      const m = /^(\d+(?:\.\d+)?):(\d+(?:\.\d+)?)$/.exec(value);
      if (!m || Number(m[2]) <= Number(m[1])) usage(`--profile takes S0:S1 with S1 after S0, not ${value}`);
      options.profile = { from: m[1], to: m[2] };
    }
    else if (key === 'rounds') {
      if (!/^[1-9]\d*$/.test(value)) usage(`--rounds takes a count, not ${value}`);
      options.rounds = Number(value);
    } else if (key === 'from' || key === 'to') {
      if (!/^\d+(\.\d+)?$/.test(value)) usage(`--${key} takes seconds, not ${value}`);
      options[key] = value;
    } else options[key] = value;
  }
  for (const need of ['capture', 'bench-site', 'show-site', 'content'])
    if (!options[need]) usage(`--${need} is missing`);
  return options;
}

const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

function rangeArgs(options) {
  const args = [];
  if (options.from) args.push('--from', options.from);
  if (options.to) args.push('--to', options.to);
  return args;
}

// One native run of capture's bench: its JSON report.
function nativeBench(options, gl) {
  const json = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'talv-bench-')), 'bench.json');
  const args = ['--bench', '--gl', gl, '--json', json, ...rangeArgs(options)];
  process.stderr.write(`native: ${options.capture} ${args.join(' ')} (load ${load()})\n`);
  execFileSync(options.capture, args, { stdio: ['ignore', 'ignore', 'pipe'] });  // its progress bar not shown
  const report = JSON.parse(fs.readFileSync(json, 'utf8'));
  fs.rmSync(path.dirname(json), { recursive: true, force: true });
  return report;
}

// What draws the page's WebGL, as the browser names it.
const rendererQuery = `(() => {
  const gl = document.createElement('canvas').getContext('webgl');
  if (!gl) return 'no WebGL';
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
})()`;

// The bench page's run: its report, the segments' first drawing times and
// the renderer that drew it.
async function pageBench(options, browser, server, label = 'page') {
  const args = ['--bench', '--gl', 'es2', ...rangeArgs(options)];
  process.stderr.write(`${label}: ${args.join(' ')} (load ${load()})\n`);
  const page = await browser.open();
  try {
    await page.navigate(`${server.url}?args=${args.join(',')}&pace=now&finish=read`);
    const renderer = await page.evaluate(rendererQuery);
    process.stderr.write(`${label}: WebGL drawn by ${renderer}\n`);
    await page.waitFor('window.talvBench && window.talvBench.state === "ended"', BenchTimeoutMs);
    const bench = await page.evaluate('window.talvBench');
    if (bench.code !== 0 || !bench.report)
      throw new Error(`the bench page ended with ${bench.code}: ${bench.errors.slice(-3).join(' / ')}`);
    if (!bench.clockIsolated)
      process.stderr.write(`${label}: the page is not cross-origin isolated: its times are rounded to 0.1 ms\n`);
    bench.renderer = renderer;
    return bench;
  } finally {
    await page.close();
  }
}

const median = (values) => {
  const v = values.filter((x) => typeof x === 'number').sort((a, b) => a - b);
  if (v.length === 0) return null;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

// Native ES 2.0 and the page on each rasteriser, segment by segment, taking
// turns (the order turns each time), options.rounds rounds: each kind's
// report with every segment's median and 99th percentile the median of its
// rounds'. The frames before a segment run hidden in every kind alike.
async function interleaved(options, browsers, server, result) {
  const plan = await pageBench({ ...options, from: undefined, to: '0' }, browsers[0] || browsers[1], server, 'plan');
  const starts = plan.segmentStartMs;
  const kinds = [{ name: 'es2' }, { name: 'page', browser: browsers[0] }, { name: 'llvm', browser: browsers[1] }]
    .filter((k) => k.name === 'es2' ? !options.skip.has('native') : k.browser);
  const runs = Object.fromEntries(kinds.map((k) => [k.name, []]));  // [segment][round] -> segment entry
  let first = {};
  let turn = 0;
  for (let round = 0; round < options.rounds; ++round)
    for (let k = 0; k < SegmentCount; ++k) {
      const range = { ...options, from: String(starts[k] / 1000), to: k + 1 < SegmentCount ? String((starts[k + 1] - 1) / 1000) : undefined };
      for (let i = 0; i < kinds.length; ++i) {
        const kind = kinds[(i + turn) % kinds.length];
        const report = kind.name === 'es2' ? nativeBench(range, 'es2')
          : await pageBench(range, kind.browser, server, kind.name);
        if (!first[kind.name]) first[kind.name] = report;
        const segments = kind.name === 'es2' ? report.segments : report.report.segments;
        (runs[kind.name][k] = runs[kind.name][k] || []).push(segments[k]);
      }
      ++turn;
    }
  const pooled = (name) => runs[name].map((rounds, k) => ({
    ...rounds[0], segment: k + 1, rounds: rounds.length,
    median_ms: median(rounds.map((r) => r.median_ms)), p99_ms: median(rounds.map((r) => r.p99_ms)),
    round_medians_ms: rounds.map((r) => r.median_ms),
  }));
  if (runs.es2) result.nativeEs2 = { ...first.es2, segments: pooled('es2') };
  for (const [name, key] of [['page', 'page'], ['llvm', 'pageLlvmpipe']])
    if (runs[name]) result[key] = { ...first[name], report: { ...first[name].report, segments: pooled(name) } };
  result.rounds = options.rounds;
}

const ProfileListed = 15;        // functions named in a profile
const ProfileIntervalUs = 200;   // the sampling profiler's interval

// The bench page over one range with the sampling profiler on: the share of
// the samples each function spends in itself, largest first.
async function profileRange(options, browser, server) {
  const args = ['--bench', '--gl', 'es2', '--from', options.profile.from, '--to', options.profile.to];
  process.stderr.write(`profile: ${args.join(' ')} (load ${load()})\n`);
  const page = await browser.open();
  try {
    await page.send('Profiler.enable');
    await page.send('Profiler.setSamplingInterval', { interval: ProfileIntervalUs });
    await page.send('Profiler.start');
    await page.navigate(`${server.url}?args=${args.join(',')}&pace=now&finish=read`);
    await page.waitFor('window.talvBench && window.talvBench.state === "ended"', BenchTimeoutMs);
    const { profile } = await page.send('Profiler.stop');
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const self = new Map();
    for (const id of profile.samples) {
      const frame = byId.get(id).callFrame;
      const name = `${frame.functionName || '(anonymous)'} ${frame.url ? path.basename(frame.url.split('?')[0]) : ''}`.trim();
      self.set(name, (self.get(name) || 0) + 1);
    }
    const total = profile.samples.length;
    return { range: options.profile, samples: total,
             top: [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, ProfileListed)
               .map(([name, n]) => ({ name, share: n / total })) };
  } finally {
    await page.close();
  }
}

// The show page's hook: the settings kept, the Start click, the question's
// appearance and answer, and the time of every animation frame in which the
// program presented a new frame (Module.talvShown went up).
const showHook = `{
  window.talvPaced = { frames: [], question: null, answered: null, click: null, ready: null };
  const paced = window.talvPaced;
  // The page's downloads done (Start offered), from the navigation's start.
  new MutationObserver(() => {
    if (paced.ready === null && document.body.dataset.state === 'ready') paced.ready = performance.now();
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-state'] });
  document.addEventListener('click', (event) => {
    const t = performance.now();
    if (event.target.id === 'start' && paced.click === null) paced.click = t;
    if (event.target.closest && event.target.closest('dialog.talv-box') && paced.answered === null)
      paced.answered = t;
  }, true);
  let real, settings = null, shown = 0;
  const look = (t) => {
    if (paced.question === null && document.querySelector('dialog.talv-box[open]')) paced.question = performance.now();
    if (settings && (settings.talvShown || 0) > shown) {
      shown = settings.talvShown;
      paced.frames.push(performance.now());
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
  Object.defineProperty(window, 'createTalvenhold', { configurable: true,
    get() { return real && ((s) => { settings = s; window.talvModule = s; return real(s); }); },
    set(v) { real = v; } });
}`;

// The show played whole in its page: presented frames per second over each
// segment (by the time since the first frame), and the start's times.
async function pacedShow(options, browser, server, segmentStartMs) {
  process.stderr.write(`show: the whole show paced by animation frames (load ${load()})\n`);
  const page = await browser.open();
  try {
    await page.beforeScripts(showHook);
    await page.navigate(server.url);
    await page.waitFor('document.body.dataset.state === "ready"', 60000);
    await page.click('#start');
    // The full-screen question, where the start still asks it.
    const asked = await page.waitFor('document.querySelector("dialog.talv-box[open]") || ' +
                                     '(window.talvModule && window.talvModule.talvShown > 0)', 30000)
      .then(() => page.evaluate('!!document.querySelector("dialog.talv-box[open]")'));
    if (asked) await page.click('dialog.talv-box[open] button[value="6"]');
    await page.waitFor('["ended", "failed"].includes(document.body.dataset.state)', ShowTimeoutMs);
    const state = await page.evaluate('document.body.dataset.state');
    if (state !== 'ended') throw new Error(`the show ${state}: ${await page.evaluate('document.getElementById("error").textContent')}`);
    const paced = await page.evaluate('window.talvPaced');
    if (!paced || paced.frames.length === 0) throw new Error('the show ended, but the page\'s hook saw no frame presented');
    const first = paced.frames[0];
    const segments = [];
    for (let k = 0; k < SegmentCount; ++k) {
      const from = segmentStartMs[k] + EdgeMs;
      const to = (k + 1 < SegmentCount ? segmentStartMs[k + 1] : paced.frames[paced.frames.length - 1] - first) - EdgeMs;
      const inside = paced.frames.filter((t) => t - first >= from && t - first < to);
      let longest = 0;
      for (let i = 1; i < inside.length; ++i) longest = Math.max(longest, inside[i] - inside[i - 1]);
      // Per whole second of the segment: the fewest frames any second had.
      let fewest = Infinity;
      for (let s = from; s + 1000 <= to; s += 1000)
        fewest = Math.min(fewest, inside.filter((t) => t - first >= s && t - first < s + 1000).length);
      segments.push({ segment: k + 1, seconds: (to - from) / 1000, frames: inside.length,
                      fps: inside.length / ((to - from) / 1000), fewestInASecond: fewest,
                      longestGapMs: longest });
    }
    return {
      asked,
      clickToQuestionMs: asked ? paced.question - paced.click : null,
      answerToFirstMs: asked ? first - paced.answered : null,
      clickToFirstMs: first - paced.click,
      navigationToReadyMs: paced.ready,
      frames: paced.frames.length,
      segments,
    };
  } finally {
    await page.close();
  }
}

// The page's files are in its folder as the build packed them (NAME.gz):
// what goes over the wire, and what it unpacks to.
function packedSize(file) { return fs.statSync(`${file}.gz`).size; }
function unpackedSize(file) { return zlib.gunzipSync(fs.readFileSync(`${file}.gz`)).length; }

function walk(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((e) => {
    const full = path.join(folder, e.name);
    return e.isDirectory() ? walk(full) : [full];
  });
}

// The page's sizes and what the content's bytes are.
function sizes(options) {
  const site = options['show-site'];
  const file = (name) => path.join(site, name);
  const kinds = {};
  for (const full of walk(options.content)) {
    const relative = path.relative(options.content, full);
    if (!/^(texture\.dat$|data\/|textures\/)/.test(relative)) continue;
    const extension = path.extname(relative).toLowerCase() || relative;
    const kind = /\.(3ds|lwo|obj)$/.test(extension) ? 'meshes'
      : /\.(voc|wav|ogg|mp3|mod|xm)$/.test(extension) ? 'music'
      : /\.(bmp|png|jpg|tga|raw)$/.test(extension) || relative.startsWith('textures/') ? 'textures'
      : relative === 'texture.dat' ? 'texture list' : 'scenes and other data';
    (kinds[kind] = kinds[kind] || { bytes: 0, files: [] }).bytes += fs.statSync(full).size;
    kinds[kind].files.push({ name: relative, bytes: fs.statSync(full).size });
  }
  for (const k of Object.values(kinds)) k.files = k.files.sort((a, b) => b.bytes - a.bytes).slice(0, LargestListed);
  return {
    jsBytes: unpackedSize(file('talvenhold.js')),
    wasmBytes: unpackedSize(file('talvenhold.wasm')),
    jsWasmGzipBytes: packedSize(file('talvenhold.js')) + packedSize(file('talvenhold.wasm')),
    dataBytes: unpackedSize(file('talvenhold.data')),
    dataGzipBytes: packedSize(file('talvenhold.data')),
    content: kinds,
  };
}

const ms = (v) => (v === undefined || v === null ? '-' : v.toFixed(2)).padStart(7);
const ratio = (a, b) => (a && b ? (a / b).toFixed(2).padStart(6) : '     -');

const count = (v, width) => (v === undefined || v === null ? '-' : String(Math.round(v))).padStart(width);

function table(result) {
  const lines = [];
  lines.push('per segment, ms (es2/gl1: capture --bench natively; page: the same bench in headless Chromium on ' +
             'SwiftShader, llvm: on llvmpipe; x es2: the page\'s median over native ES 2.0\'s)');
  lines.push('           es2 med  es2 p99  gl1 med  gl1 p99  page med page p99  page x es2  llvm med llvm p99  llvm x es2' +
             '   draws/frame  bytes/frame   show fps  fewest/s  longest gap');
  for (let k = 0; k < SegmentCount; ++k) {
    const seg = (r) => r && r.segments[k];
    const es2 = seg(result.nativeEs2), gl1 = seg(result.nativeGl1), web = seg(result.page && result.page.report);
    const llvm = seg(result.pageLlvmpipe && result.pageLlvmpipe.report);
    const show = result.show && result.show.segments[k];
    const sent = es2 && es2.sent;
    lines.push(`segment ${k + 1} ${ms(es2 && es2.median_ms)}  ${ms(es2 && es2.p99_ms)}  ${ms(gl1 && gl1.median_ms)}  ` +
               `${ms(gl1 && gl1.p99_ms)}  ${ms(web && web.median_ms)}  ${ms(web && web.p99_ms)}      ` +
               `${ratio(web && web.median_ms, es2 && es2.median_ms)}   ${ms(llvm && llvm.median_ms)}  ` +
               `${ms(llvm && llvm.p99_ms)}      ${ratio(llvm && llvm.median_ms, es2 && es2.median_ms)}` +
               `   ${count(sent && sent.draws_per_frame, 11)}  ${count(sent && sent.bytes_per_frame, 11)}` +
               `   ${show ? show.fps.toFixed(1).padStart(8) : '       -'}  ${show ? String(show.fewestInASecond).padStart(8) : '       -'}` +
               `  ${show ? show.longestGapMs.toFixed(1).padStart(9) : '        -'}`);
  }
  for (const [name, run] of [['page', result.page], ['llvm', result.pageLlvmpipe]])
    if (run) lines.push(`${name}: WebGL drawn by ${run.renderer}`);
  for (const [name, run] of [['page', result.page], ['llvm', result.pageLlvmpipe]]) {
    if (!run) continue;
    const r = run.report;
    lines.push(`${name}: floor (clear and swap) median ${r.floor.median_ms} ms; start-up: content ${r.startup_ms.content_loading} ms, ` +
               `textures ${r.startup_ms.texture_building} ms`);
  }
  if (result.show) {
    const s = result.show;
    lines.push(`show: the page ready to start (its downloads done) ${s.navigationToReadyMs === null ? '-' : s.navigationToReadyMs.toFixed(0)} ms after navigating`);
    lines.push(`show: ${s.frames} frames presented; first frame ${s.clickToFirstMs.toFixed(0)} ms after the Start click` +
               (s.asked ? ` (the full-screen question in the path: shown ${s.clickToQuestionMs.toFixed(0)} ms after the ` +
                          `click, first frame ${s.answerToFirstMs.toFixed(0)} ms after the answer)` : ' (no question asked)'));
  }
  const z = result.sizes;
  lines.push(`sizes: talvenhold.js ${z.jsBytes} + talvenhold.wasm ${z.wasmBytes} bytes, ${z.jsWasmGzipBytes} gzipped; ` +
             `talvenhold.data ${z.dataBytes} bytes, ${z.dataGzipBytes} gzipped`);
  for (const [kind, k] of Object.entries(z.content).sort((a, b) => b[1].bytes - a[1].bytes))
    lines.push(`  ${kind}: ${k.bytes} bytes; largest ${k.files.map((f) => `${f.name} ${f.bytes}`).join(', ')}`);
  if (result.profile) {
    lines.push(`profile of the page from ${result.profile.range.from} s to ${result.profile.range.to} s ` +
               `(${result.profile.samples} samples, self time):`);
    for (const f of result.profile.top) lines.push(`  ${(f.share * 100).toFixed(1).padStart(5)} %  ${f.name}`);
  }
  if (result.rounds) lines.push(`interleaved: the kinds taking turns segment by segment, ${result.rounds} rounds, medians of the rounds'`);
  lines.push(`load: ${result.loadBefore} before, ${result.loadAfter} after`);
  return lines.join('\n');
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const result = { loadBefore: load() };
  if (!options.skip.has('native') && !options.rounds) {
    result.nativeEs2 = nativeBench(options, 'es2');
    result.nativeGl1 = nativeBench(options, 'gl1');
  }
  const needBrowser = !options.skip.has('page') || !options.skip.has('show') || options.profile;
  const browser = needBrowser ? await launch({ width: 1024, height: 768 }) : null;
  const llvmpipe = !options.skip.has('llvmpipe')
    ? await launch({ width: 1024, height: 768, rasteriser: 'llvmpipe' }) : null;
  const benchServer = needBrowser || llvmpipe ? await serve(options['bench-site'], 0, { isolated: true }) : null;
  const showServer = needBrowser ? await serve(options['show-site']) : null;
  try {
    if (options.rounds) await interleaved(options, [options.skip.has('page') ? null : browser, llvmpipe], benchServer, result);
    else {
      if (!options.skip.has('page')) result.page = await pageBench(options, browser, benchServer);
      if (llvmpipe) result.pageLlvmpipe = await pageBench(options, llvmpipe, benchServer, 'llvm');
    }
    if (!options.skip.has('show')) {
      // The segments' starts come from the bench page's plan of the timeline.
      const starts = result.page ? result.page.segmentStartMs
        : (await pageBench({ ...options, from: undefined, to: '0' }, browser, benchServer)).segmentStartMs;
      result.show = await pacedShow(options, browser, showServer, starts);
    }
    if (options.profile) result.profile = await profileRange(options, llvmpipe || browser, benchServer);
  } finally {
    if (browser) await browser.close();
    if (llvmpipe) await llvmpipe.close();
    if (benchServer) await benchServer.close();
    if (showServer) await showServer.close();
  }
  result.sizes = sizes(options);
  result.loadAfter = load();
  console.log(table(result));
  if (options.json) fs.writeFileSync(options.json, JSON.stringify(result, null, 1));
}

main().catch((e) => {
  process.stderr.write(`bench.js: ${e.stack || e}\n`);
  process.exit(1);
});
