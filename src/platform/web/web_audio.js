// web_audio.js - the page's side of the web build's sound output
// (web_audio.cpp): the AudioContext the page hands the module as
// Module.talvAudio, one AudioBuffer for each block the output is given, and
// an AudioBufferSourceNode that plays it at the context time it is told.
// Linked into every program of the web build with --js-library.
//
// Every decision (when a block plays, what has played, pause and flush) is
// web_audio.cpp's; here are only the calls it makes on the context, by the
// block's number, the timer and block ends that call the library's feeding
// step while the program waits for the browser, and the page's mute
// (Module.talvMute: the output's own gain). Without a context
// (under node, or a page that passed none) opening fails and nothing else is
// reached.
// Depends on the compiler's JavaScript runtime (HEAPF32, callUserCallback,
// wasmTable, runtimeExited, ABORT) and the browser's Web Audio.

mergeInto(LibraryManager.library, {
  $TalvAudio__deps: ['$callUserCallback'],
  $TalvAudio: {
    context: null,     // the AudioContext while the output is open
    bus: null,         // a gain node of this output's own: closing disconnects everything at once
    frequency: 0,      // Hz of every block's AudioBuffer
    blocks: null,      // a Map while open: block number -> { buffer, source (null while not playing) }
    step: 0,           // the library's feeding step (a function pointer), 0 while none
    timer: 0,          // setInterval's id while the step is called

    // The feeding step, from a timer or a block's end: the program is
    // waiting for the browser then (or has returned from main), never inside
    // a call of its own.
    feed: function() {
      if (!TalvAudio.step) return;
      if (runtimeExited || ABORT) {
        // The program is gone without closing its output: it falls silent.
        TalvAudio.shut();
        return;
      }
      var step = TalvAudio.step;
      callUserCallback(function() { wasmTable.get(step)(); });
    },

    // Stops the timer, every block and the bus, and lets go of the context.
    shut: function() {
      if (TalvAudio.timer) clearInterval(TalvAudio.timer);
      TalvAudio.timer = 0;
      TalvAudio.step = 0;
      if (TalvAudio.blocks) TalvAudio.blocks.forEach(function(block) { TalvAudio.silence(block); });
      TalvAudio.blocks = null;
      if (TalvAudio.bus) TalvAudio.bus.disconnect();
      TalvAudio.bus = null;
      TalvAudio.context = null;
      TalvAudio.frequency = 0;
    },

    // What the program reads of the music now (web_audio.cpp's
    // talv_web_music_level and talv_web_music_position), for the page's
    // tests and a watcher: { left, right } peaks 0 .. 1, position seconds
    // (negative while nothing plays), and the context's clock, seconds (0
    // once the output is closed). Module.talvMusic from the output's opening.
    reading: function() {
      var level = Module['_talv_web_music_level']() >>> 0;
      return {
        left: (level & 0xffff) / 32768,
        right: (level >>> 16) / 32768,
        position: Module['_talv_web_music_position'](),
        context: TalvAudio.context ? TalvAudio.context.currentTime : 0,
      };
    },

    // Stops a block's source, if it has one: what it had not played is not heard.
    silence: function(block) {
      if (!block.source) return;
      block.source.onended = null;
      try {
        block.source.stop();
      } catch (e) {
        // Never started, or already stopped: nothing to stop.
      }
      block.source.disconnect();
      block.source = null;
    },
  },

  // Opens the output at `frequency` Hz on the page's context. 0 when open;
  // otherwise why not: 1 no context was given, 2 the context is not running
  // (suspended: the browser waits for a click; closed), 3 it refuses buffers
  // at that frequency, 4 the output is open already.
  talv_audio_open__deps: ['$TalvAudio'],
  talv_audio_open: function(frequency) {
    if (TalvAudio.context) return 4;
    var context = Module['talvAudio'];
    if (!context || typeof context.createBuffer !== 'function') return 1;
    if (context.state !== 'running') return 2;
    try {
      context.createBuffer(2, 1, frequency);
    } catch (e) {
      return 3;
    }
    TalvAudio.context = context;
    TalvAudio.frequency = frequency;
    TalvAudio.bus = context.createGain();
    TalvAudio.bus.connect(context.destination);
    // The page's mute: the whole output's gain, never the music's volume,
    // which the show's closing fade sets (Module.talvMuted, kept across runs).
    TalvAudio.bus.gain.value = Module['talvMuted'] ? 0 : 1;
    Module['talvMute'] = function(muted) {
      Module['talvMuted'] = !!muted;
      if (TalvAudio.bus) TalvAudio.bus.gain.value = muted ? 0 : 1;
    };
    TalvAudio.blocks = new Map();
    Module['talvMusic'] = TalvAudio.reading;
    return 0;
  },

  // The context's clock in seconds: the end of what it has rendered so far.
  talv_audio_now__deps: ['$TalvAudio'],
  talv_audio_now: function() {
    return TalvAudio.context ? TalvAudio.context.currentTime : 0;
  },

  // Block `id`: `frames` frames of float samples, left at `left` and right
  // at `right` (byte addresses in the heap), copied into a buffer of the
  // output's frequency. 1 when made, 0 when the context refused it.
  talv_audio_block__deps: ['$TalvAudio'],
  talv_audio_block: function(id, left, right, frames) {
    if (!TalvAudio.context) return 0;
    var buffer;
    try {
      buffer = TalvAudio.context.createBuffer(2, frames, TalvAudio.frequency);
    } catch (e) {
      return 0;
    }
    buffer.getChannelData(0).set(HEAPF32.subarray(left >> 2, (left >> 2) + frames));
    buffer.getChannelData(1).set(HEAPF32.subarray(right >> 2, (right >> 2) + frames));
    TalvAudio.blocks.set(id, { buffer: buffer, source: null });
    return 1;
  },

  // Plays block `id` from `offset` seconds into it at context time `when`.
  // 1 when scheduled, 0 when there is no such block or the context refused.
  talv_audio_play__deps: ['$TalvAudio'],
  talv_audio_play: function(id, when, offset) {
    var block = TalvAudio.blocks && TalvAudio.blocks.get(id);
    if (!block) return 0;
    TalvAudio.silence(block);
    var source = TalvAudio.context.createBufferSource();
    source.buffer = block.buffer;
    source.connect(TalvAudio.bus);
    // Its end made room: the library may give the next block now.
    source.onended = function() { TalvAudio.feed(); };
    try {
      source.start(when, offset);
    } catch (e) {
      source.disconnect();
      return 0;
    }
    block.source = source;
    return 1;
  },

  // Stops block `id` where it is; it is kept, to be played on from there.
  talv_audio_stop__deps: ['$TalvAudio'],
  talv_audio_stop: function(id) {
    var block = TalvAudio.blocks && TalvAudio.blocks.get(id);
    if (block) TalvAudio.silence(block);
  },

  // Stops block `id` and lets go of it.
  talv_audio_forget__deps: ['$TalvAudio'],
  talv_audio_forget: function(id) {
    var block = TalvAudio.blocks && TalvAudio.blocks.get(id);
    if (!block) return;
    TalvAudio.silence(block);
    TalvAudio.blocks.delete(id);
  },

  // Calls `step` every `intervalMs` and whenever a block ends, until close.
  talv_audio_feed_by__deps: ['$TalvAudio'],
  talv_audio_feed_by: function(step, intervalMs) {
    TalvAudio.step = step;
    if (TalvAudio.timer) clearInterval(TalvAudio.timer);
    TalvAudio.timer = setInterval(TalvAudio.feed, intervalMs);
  },

  // Stops every block, the timer and the bus. The context is the page's: it
  // goes on for the page (another run of the show opens it again).
  talv_audio_close__deps: ['$TalvAudio'],
  talv_audio_close: function() {
    TalvAudio.shut();
  },
});
