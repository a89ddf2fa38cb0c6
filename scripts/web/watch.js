// watch.js - the whole show watched in headless Chromium, as a viewer would
// sit through it: the web build's folder served, its page opened, Start
// clicked, and over the whole run (about 211 s) the music read from the page
// every second as the program reads it (its level and position,
// Module.talvMusic), beside the page's clock, the context's clock and the
// peak of what the context rendered; a screenshot in the middle of each of
// the eight segments; at the end the end screen and "Watch again" checked,
// the second run's first seconds read as well. Not part of `make test`: it
// takes the show's own time.
//
// Run: node scripts/web/watch.js [FOLDER [OUT]]
//   FOLDER  the web build's folder (build-web/talvenhold-web)
//   OUT     where the screenshots and readings.json go (watch-out)
// It prints one line a second and a summary: how far the music's position
// is from the page's clock since the music started (at the start, the
// largest, at the end), how many levels were above zero, what was heard.
// Its exit code is 1 when the show did not start, the music did not play,
// the position strayed from the page's clock by more than DriftLimit, or
// the end screen or the second run failed; 0 otherwise.
// Not here: judging the pictures (look at them), the page tests
// (tests/web/). Depends on node, chromium.js, serve.js and show_hook.js.
'use strict';

const fs = require('fs');
const path = require('path');

const { launch } = require('./chromium.js');
const { serve } = require('./serve.js');
const { showHook } = require('./show_hook.js');

const Folder = path.resolve(process.argv[2] || 'build-web/talvenhold-web');
const Out = path.resolve(process.argv[3] || 'watch-out');

const ReadEveryMs = 1000;
// How far the music may be from the page's clock (seconds) before the watch
// calls it astray: a few blocks of the output and a frame or two.
const DriftLimit = 0.25;
// How long past the show's length the end may take to come.
const EndSlackSeconds = 30;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function reading(page) {
  return page.evaluate(`(() => {
    const m = window.talvModule;
    return { page: performance.now() / 1000, state: document.body.dataset.state,
             fullscreen: document.fullscreenElement !== null, shown: (m && m.talvShown) || 0,
             music: m && m.talvMusic ? m.talvMusic() : null, heard: window.talvTapPeak() };
  })()`);
}

async function main() {
  if (!fs.existsSync(path.join(Folder, 'talvenhold.wasm.gz'))) throw new Error(`no web build in ${Folder} (make web)`);
  fs.mkdirSync(Out, { recursive: true });
  const failures = [];
  const check = (ok, what) => {
    if (!ok) failures.push(what);
    return ok;
  };
  const server = await serve(Folder);
  const browser = await launch({ width: 1024, height: 768 });
  try {
    const page = await browser.open();
    await page.beforeScripts(showHook());
    await page.navigate(server.url);
    await page.waitFor('document.body.dataset.state === "ready"', 60000);
    const clickAt = await page.evaluate('performance.now() / 1000');
    await page.click('#start');
    await page.waitFor('window.talvModule && window.talvModule.talvMusic && window.talvModule.talvMusic().position >= 0',
                       30000);
    // The parts as the program tells the page (Module.talvParts: each
    // part's first moment, then the show's length, ms): the show's length,
    // and the moment shot in each part, its middle, seconds.
    const parts = await page.waitFor('window.talvModule.talvParts && window.talvModule.talvParts.length === 9 && ' +
                                     'window.talvModule.talvParts', 30000);
    const showSeconds = parts[parts.length - 1] / 1000;
    const moments = parts.slice(0, -1).map((start, k) => (start + parts[k + 1]) / 2000);
    const first = await reading(page);
    // The show's clock starts with the music: the page's time then.
    const musicStart = first.page - first.music.position;
    console.log(`the music started ${((musicStart - clickAt) * 1000).toFixed(0)} ms after the click`);
    console.log(`started: full screen ${first.fullscreen}, box ${await page.evaluate('window.talvModule.talvBox ? "shown" : "none"')}`);
    check(first.fullscreen, 'the start did not enter full screen');

    const readings = [];
    let moment = 0;
    let nextRead = 0;
    for (;;) {
      const r = await reading(page);
      if (r.state !== 'running') break;
      if (r.page - musicStart > showSeconds + EndSlackSeconds) {
        check(false, `no end ${EndSlackSeconds} s after the show's length`);
        break;
      }
      const showTime = r.page - musicStart;
      if (moment < moments.length && showTime >= moments[moment]) {
        const file = path.join(Out, `segment-${moment + 1}.png`);
        await page.screenshot(file);
        console.log(`segment ${moment + 1}: ${file} at ${showTime.toFixed(1)} s`);
        ++moment;
      }
      if (r.page >= nextRead) {
        nextRead = r.page + ReadEveryMs / 1000;
        if (r.music && r.music.position >= 0) {
          r.drift = r.music.position - showTime;
          readings.push(r);
          console.log(`${showTime.toFixed(1).padStart(6)} s  position ${r.music.position.toFixed(3).padStart(8)}` +
                      `  drift ${(r.drift * 1000).toFixed(0).padStart(5)} ms  level ${r.music.left.toFixed(3)}` +
                      ` ${r.music.right.toFixed(3)}  heard ${r.heard.toFixed(3)}  frames ${r.shown}`);
        }
      }
      await sleep(100);
    }
    const endAt = (await reading(page)).page - musicStart;
    console.log(`ended at ${endAt.toFixed(1)} s of the show's clock`);
    check(moment === moments.length, `only ${moment} of ${moments.length} segments shot`);

    // The end screen: the panel with "Watch again", full screen left.
    await page.waitFor('document.body.dataset.state === "ended"', 10000).catch(() => {});
    const end = await page.evaluate(`({ state: document.body.dataset.state,
      again: !document.getElementById('again').hidden, panel: !document.getElementById('panel').hidden,
      error: document.getElementById('error').hidden ? '' : document.getElementById('error').textContent,
      fullscreen: document.fullscreenElement !== null })`);
    await page.screenshot(path.join(Out, 'end.png'));
    console.log(`end screen: ${JSON.stringify(end)}`);
    check(end.state === 'ended' && end.again && end.panel && !end.fullscreen && !end.error,
          `the end screen is not the page's end: ${JSON.stringify(end)}`);
    check(Math.abs(endAt - showSeconds) < 3, `the show ended at ${endAt.toFixed(1)} s, not near ${showSeconds} s`);

    // Watched again: full screen, frames and music from the start.
    let again = null;
    if (end.again) {
      await page.click('#again');
      await page.waitFor('(window.talvModule.talvShown || 0) > 5', 30000);
      const a = await reading(page);
      await sleep(3000);
      const b = await reading(page);
      await page.screenshot(path.join(Out, 'again.png'));
      again = { fullscreen: b.fullscreen, state: b.state, from: a.music.position, to: b.music.position,
                elapsed: b.page - a.page, heard: b.heard };
      console.log(`watched again: ${JSON.stringify(again)}`);
      check(b.state === 'running' && b.fullscreen, 'the second run is not running in full screen');
      check(a.music.position < 5 && Math.abs(b.music.position - a.music.position - (b.page - a.page)) < DriftLimit,
            'the second run\'s music does not play from the start with the clock');
    }

    // The summary.
    const drifts = readings.map((r) => r.drift);
    const worst = drifts.reduce((w, d) => (Math.abs(d) > Math.abs(w) ? d : w), 0);
    const loud = readings.filter((r) => r.music.left > 0 || r.music.right > 0).length;
    const heard = readings.filter((r) => r.heard > 0.01).length;
    const summary = {
      readings: readings.length,
      musicAfterClickMs: Math.round((musicStart - clickAt) * 1000),
      firstDriftMs: drifts.length ? Math.round(drifts[0] * 1000) : null,
      worstDriftMs: Math.round(worst * 1000),
      lastDriftMs: drifts.length ? Math.round(drifts[drifts.length - 1] * 1000) : null,
      lastPosition: readings.length ? readings[readings.length - 1].music.position : null,
      levelsAboveZero: loud,
      heardAbove001: heard,
      framesShown: readings.length ? readings[readings.length - 1].shown : 0,
      endedAt: endAt,
      again,
    };
    console.log(`summary: ${JSON.stringify(summary)}`);
    fs.writeFileSync(path.join(Out, 'readings.json'), JSON.stringify({ summary, readings, failures }, null, 1));
    check(readings.length > showSeconds * 0.8, `only ${readings.length} readings`);
    check(Math.abs(worst) < DriftLimit, `the music strayed ${Math.round(worst * 1000)} ms from the page's clock`);
    check(loud > 0.8 * readings.length, `only ${loud} of ${readings.length} levels above zero`);
    check(heard > 0.8 * readings.length, `only ${heard} of ${readings.length} readings heard`);
    const errors = page.consoleErrors;
    check(errors.length === 0, `console errors: ${errors.join(' | ')}`);
  } finally {
    await browser.close();
    await server.close();
  }
  for (const f of failures) console.log(`FAILED: ${f}`);
  process.exitCode = failures.length ? 1 : 0;
}

main().catch((error) => {
  console.error(`watch: ${error.message}`);
  process.exitCode = 1;
});
