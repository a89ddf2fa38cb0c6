// audio_test.js - the web build's sound device under a real browser's Web
// Audio (headless Chromium): the test page (fixtures/audio_page.html, built
// beside its program audio_page.cpp into the folder named on the command
// line) plays the content's music through the audio library, the program
// yielding to the browser between frames as the show does, and records its
// readings; here they are judged. What counts as played must be what the
// context has played, read against its own clock (currentTime), on a context
// at the music's 44100 Hz and on one at 48000 Hz that resamples; a dry
// spell (one frame longer than the queue) counts nothing and is made up
// after; pause, seek and free do what they say, and what the context
// rendered (the page's tap) agrees. A program that ends abruptly leaves the
// page silent at once. A page that gives no context, or one that is not
// running, gets the library's failure and a line saying why.
// Page time, not a timed test: the bounds only say what moved with what.
// Run: node tests/web/audio_test.js FOLDER (node's own test runner).
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { launch } = require('../../scripts/web/chromium.js');
const { serve } = require('../../scripts/web/serve.js');

const Folder = path.resolve(process.argv[2] || '');
const QueueSeconds = 8 * 2048 / 44100;  // DeviceBlocks of MusicBlockFrames: what is given ahead
const Block = 2048 / 44100;             // one block, seconds
const Lead = 0.05;                      // a fresh start's lead on the context's clock

let server;
let browser;

before(async () => {
  server = await serve(Folder);
  // No click here: the page makes its context at once, as the show's page
  // does inside the viewer's click.
  browser = await launch({ extraFlags: ['--autoplay-policy=no-user-gesture-required'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// The program's record on a page with the context asked for (and more of
// the page's query), and its console; then(page) runs on the page before it closes.
async function run(context, more = '', then = async () => {}) {
  const page = await browser.open();
  try {
    await page.navigate(`${server.url}?context=${context}${more}`);
    const report = await page.waitFor('window.talvAudioReport', 30000);
    await then(page);
    return { report, page };
  } finally {
    await page.close();
  }
}

for (const rate of [44100, 48000]) {
  test(`on a ${rate} Hz context the music's count is what the context played`, async () => {
    const { report: r, page } = await run(String(rate));
    assert.equal(r.opened, 1, 'the output opened');
    assert.notEqual(r.stream, 0, 'the music opened');
    assert.equal(r.contextRate, rate);
    const moved = (from, to) => to.position - from.position;
    const clock = (from, to) => to.context - from.context;
    const pageTime = (from, to) => to.page - from.page;

    // Given ahead is not played: right after the play nothing counts yet.
    assert.equal(r.started.position, 0);

    // Frames: the music moves with the context's clock, never ahead of it by
    // more than the block being played (behind it only where a busy machine
    // held the page up past the queue), and the context keeps the page's
    // time; what is heard is measured and rendered.
    assert.ok(clock(r.a, r.b) > 1.2, `the stretch ran ${clock(r.a, r.b)} s`);
    assert.ok(moved(r.a, r.b) < clock(r.a, r.b) + Block && moved(r.a, r.b) > clock(r.a, r.b) - 0.25,
              `moved ${moved(r.a, r.b)} s while the context played ${clock(r.a, r.b)} s`);
    assert.ok(Math.abs(clock(r.a, r.b) - pageTime(r.a, r.b)) < 0.15 * pageTime(r.a, r.b),
              `context ${clock(r.a, r.b)} s, page ${pageTime(r.a, r.b)} s`);
    assert.ok(r.levels >= 30, `${r.levels} frames`);
    assert.ok(r.heardLevels >= 0.8 * r.levels, `${r.heardLevels} of ${r.levels} levels above zero`);
    assert.ok(r.peakRendered > 0.01, `rendered peak ${r.peakRendered}`);

    // One frame longer than the queue: what was given ahead played, then
    // nothing, and the count stood while the context's clock ran on.
    assert.ok(clock(r.b, r.c) > QueueSeconds + 0.3, `the long frame took ${clock(r.b, r.c)} s`);
    assert.ok(moved(r.b, r.c) <= QueueSeconds + Block, `moved ${moved(r.b, r.c)} s in the long frame`);
    assert.ok(moved(r.b, r.c) < clock(r.b, r.c) - 0.25, `moved ${moved(r.b, r.c)} of ${clock(r.b, r.c)} s`);
    assert.equal(r.c.rendered, 0, 'silence at the end of the dry spell');
    // After it the library skips what was lost: the music is with the page's clock again.
    assert.ok(Math.abs(moved(r.a, r.d) - pageTime(r.a, r.d)) < 0.2,
              `moved ${moved(r.a, r.d)} s in ${pageTime(r.a, r.d)} s of page time`);

    // Held: the position stands while the clock runs, and nothing is rendered.
    assert.ok(clock(r.e, r.f) > 0.3);
    assert.equal(r.f.position, r.e.position);
    assert.equal(r.heldLevel, 0);
    assert.equal(r.f.rendered, 0);
    // A seek while held lands exactly; going on, it plays from there, no
    // faster than the clock.
    assert.equal(r.heldSeek, 1);
    assert.equal(r.g.position, 100);
    assert.ok(r.h.position > 100.3, `at ${r.h.position} after going on`);
    assert.ok(moved(r.g, r.h) <= clock(r.g, r.h), `moved ${moved(r.g, r.h)} in ${clock(r.g, r.h)} s`);
    assert.ok(r.h.rendered > 0.01);

    // A seek while playing starts the count again where it asked, not where
    // the decoding ahead has got to.
    assert.equal(r.playingSeek, 1);
    assert.ok(r.i.position >= 50 && r.i.position < 50 + Block, `at ${r.i.position} right after the seek`);
    assert.ok(moved(r.i, r.j) < clock(r.i, r.j) - Lead + Block && moved(r.i, r.j) > clock(r.i, r.j) - 0.25,
              `moved ${moved(r.i, r.j)} s in ${clock(r.i, r.j)} s`);

    // Freed: closed, and its sources are stopped.
    assert.equal(r.openAfterFree, 0);
    assert.ok(r.k.position < 0);
    assert.equal(r.k.rendered, 0);
    assert.deepEqual(page.consoleErrors, []);
  });
}

const refusals = [
  { context: 'none', line: /no AudioContext \(Module\.talvAudio\)/ },
  { context: 'suspended', line: /AudioContext is not running/ },
];
for (const f of refusals) {
  test(`a page whose context is ${f.context === 'none' ? 'missing' : f.context} gets the library's failure`,
       async () => {
    const { report, page } = await run(f.context);
    assert.equal(report.opened, 0);
    assert.ok(page.consoleMessages.some((m) => f.line.test(m.text)),
              `said why: ${JSON.stringify(page.consoleMessages)}`);
  });
}

test('a program that ends abruptly while the music plays leaves it silent', async () => {
  let after;
  const { report } = await run('44100', '&abort', async (page) => {
    // Well within what was queued ahead (~0.37 s), which would otherwise play on.
    await page.evaluate('new Promise((r) => setTimeout(r, 150))');
    after = await page.evaluate('window.talvTapPeak()');
  });
  assert.equal(report.opened, 1);
  assert.ok(report.a.position > 0.1 && report.a.rendered > 0.01,
            `at ${report.a.position} s, rendering ${report.a.rendered}, as it ended`);
  assert.equal(after, 0, `rendered ${after} 150 ms after the end`);
});
