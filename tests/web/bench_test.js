// bench_test.js - the frame-time bench's page (bench_page.cpp on
// fixtures/bench_page.html, the folder given as the first argument) in
// headless Chromium: a short run across the first two segments' edge
// reports both segments' frames, each where the timeline puts them, and
// nothing for the others; arguments the page cannot run end with capture's
// usage code and words that say why, and never hang; served as the bench
// serves it, the page's clock is the precise one. No timing is judged.
// Run: node tests/web/bench_test.js FOLDER (node's own test runner; ctest
// gives the folder, tests/web.cmake).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { serve } = require('../../scripts/web/serve.js');

const Site = process.argv[2];
const SegmentCount = 8;
const Fps = 60;
const RunTimeoutMs = 120000;

let browser, server;

before(async () => {
  assert.ok(Site && fs.existsSync(path.join(Site, 'talv_web_bench.wasm')), `no bench module in ${Site}`);
  server = await serve(Site, 0, { isolated: true });
  browser = await launch({ width: 1024, height: 768 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function run(args) {
  const page = await browser.open();
  try {
    await page.navigate(`${server.url}?args=${args.join(',')}`);
    await page.waitFor('window.talvBench && window.talvBench.state === "ended"', RunTimeoutMs);
    return await page.evaluate('window.talvBench');
  } finally {
    await page.close();
  }
}

test('a run across the first segments\' edge reports the frames of both and none of the others', async () => {
  const fromS = 25, toS = 27;
  const bench = await run(['--bench', '--from', String(fromS), '--to', String(toS)]);
  assert.equal(bench.code, 0, bench.errors.join('\n'));
  assert.equal(bench.clockIsolated, true, 'the bench page is cross-origin isolated, its clock not rounded to 0.1 ms');
  const starts = bench.segmentStartMs;
  assert.equal(starts.length, SegmentCount);
  assert.equal(starts[0], 0);
  starts.slice(1).forEach((s, k) => assert.ok(s > starts[k], `segment ${k + 2} starts after segment ${k + 1}`));
  assert.ok(starts[1] > fromS * 1000 && starts[1] < toS * 1000, 'the run crosses segment 2\'s start');

  const report = bench.report;
  assert.equal(report.gl, 'es2');
  assert.equal(report.fps_step, Fps);
  assert.equal(report.segments.length, SegmentCount);
  assert.equal(report.floor.frames, 300);
  // The frames drawn at or after each millisecond the timeline's step reaches
  // within the range, counted here from the segments' starts.
  const frameTimes = [];
  for (let i = 0; ; ++i) {
    const ms = Math.floor((i * 1000) / Fps);
    if (ms > toS * 1000) break;
    if (ms >= fromS * 1000) frameTimes.push(ms);
  }
  const expected = [frameTimes.filter((t) => t < starts[1]).length, frameTimes.filter((t) => t >= starts[1]).length];
  report.segments.forEach((s, k) => {
    assert.equal(s.segment, k + 1);
    if (k < 2) {
      assert.ok(Math.abs(s.frames - expected[k]) <= 1, `segment ${k + 1}: ${s.frames} frames, ${expected[k]} expected`);
      assert.ok(s.median_ms > 0 && s.median_ms <= s.p95_ms && s.p95_ms <= s.p99_ms && s.p99_ms <= s.max_ms,
                `segment ${k + 1}: ${JSON.stringify(s)}`);
      assert.ok(s.slowest.length > 0 && s.slowest.every((f) => f.at_s >= fromS && f.at_s <= toS));
    } else {
      assert.equal(s.frames, 0, `segment ${k + 1} is outside the run`);
    }
  });
});

test('arguments the page cannot run end with the usage code and say why', async () => {
  const cases = [
    [['--bench', '--gl', 'gl1'], /ES 2\.0 layer only/],
    [['--bench', '--gl', 'both'], /ES 2\.0 layer only/],
    [['--shots', '5', '--png', 'shots'], /only --bench/],
    [['--bench', '--json', '/elsewhere.json'], /page's own/],
    [['--bench', '--from', 'soon'], /--from/],
    [['--bench', '--to', '5', '--from', '9'], /before/],
  ];
  for (const [args, words] of cases) {
    const bench = await run(args);
    assert.equal(bench.code, 2, `${args.join(' ')}: exit code ${bench.code}`);
    assert.equal(bench.report, null);
    assert.match(bench.errors.join('\n'), words, args.join(' '));
  }
});
