// show_hook.js - the source of a hook that a driven tab runs before each of
// its documents' scripts (chromium.js's beforeScripts), for watching the
// real show on its real page: the settings page.js gives the module are
// kept as window.talvModule (the frames shown, talvShown; the music as the
// program reads it, talvMusic(); the last box, talvBox), and what the
// page's AudioContext renders is tapped (every node connected to its output
// is connected to an analyser as well), its peak over the last 2048 frames
// window.talvTapPeak(). Nothing of the page is changed otherwise.
// For the show's page tests (tests/web/show_test.js) and the whole-show
// watch (watch.js). Depends on nothing; the hook on the browser's DOM and
// Web Audio.
'use strict';

// The hook's source; `more` runs first (a test's refusal, a stand-in).
function showHook(more = '') {
  return `{
  ${more}
  let real;
  Object.defineProperty(window, 'createTalvenhold', { configurable: true,
    get() {
      return real && ((settings) => {
        window.talvModule = settings;
        return real(settings);
      });
    },
    set(v) { real = v; } });
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const context = target.context;
      if (!context.talvTap) {
        context.talvTap = context.createAnalyser();
        context.talvTap.fftSize = 2048;
      }
      connect.call(this, context.talvTap);
    }
    return result;
  };
  window.talvTapPeak = () => {
    const tap = window.talvModule && window.talvModule.talvAudio && window.talvModule.talvAudio.talvTap;
    if (!tap) return 0;
    const samples = new Float32Array(tap.fftSize);
    tap.getFloatTimeDomainData(samples);
    return samples.reduce((peak, s) => Math.max(peak, Math.abs(s)), 0);
  };
}`;
}

module.exports = { showHook };
