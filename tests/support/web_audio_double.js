// web_audio_double.js - TEST DOUBLE of the browser's AudioContext, for the
// web build's portable tests under node, which has no Web Audio. A test
// makes one with Module.talvAudioDouble(options) and hands it to the sound
// device as the page does, as Module.talvAudio. Its clock (currentTime)
// moves only when the test sets it; it keeps every buffer made and every
// source started, stopped or connected, and refuses what the test asks it
// to. Its sources' ended events fire only when the test calls fireEnded, for
// the browser fires them after the fact, between the program's calls.
//   options.state       'running' (the default), 'suspended' or 'closed'
//   options.sampleRate  its own frequency, Hz (44100)
//   options.refuseRate  a buffer frequency createBuffer refuses, as a
//                       browser refuses one outside its range
// Linked with --pre-js into the programs that use it; the real device's
// page side is src/platform/web/web_audio.js. Depends on nothing.
Module['talvAudioDouble'] = function(options) {
  options = options || {};
  var context = {
    state: options.state || 'running',
    sampleRate: options.sampleRate || 44100,
    currentTime: 0,
    destination: { kind: 'destination' },
    buffers: [],  // every buffer made, in order
    sources: [],  // every source started, in order of start
    gains: [],    // every gain node made
  };
  context.createBuffer = function(channels, length, rate) {
    if (rate === options.refuseRate) throw new Error('NotSupportedError: createBuffer at ' + rate + ' Hz');
    if (length < 1) throw new Error('NotSupportedError: createBuffer of ' + length + ' frames');
    var data = [];
    for (var c = 0; c < channels; ++c) data.push(new Float32Array(length));
    var buffer = {
      numberOfChannels: channels,
      length: length,
      sampleRate: rate,
      getChannelData: function(c) { return data[c]; },
    };
    context.buffers.push(buffer);
    return buffer;
  };
  context.createGain = function() {
    var gain = {
      to: null,
      gain: { value: 1 },  // the page's mute sets it
      connect: function(node) { gain.to = node; },
      disconnect: function() { gain.to = null; },
    };
    context.gains.push(gain);
    return gain;
  };
  context.createBufferSource = function() {
    var source = {
      buffer: null,
      onended: null,
      to: null,
      started: false,
      stopped: false,
      ended: false,
      when: -1,
      offset: -1,
      connect: function(node) { source.to = node; },
      disconnect: function() { source.to = null; },
      start: function(when, offset) {
        if (source.started) throw new Error('InvalidStateError: started twice');
        if (when < 0 || offset < 0) throw new RangeError('negative start');
        source.started = true;
        source.when = when;
        source.offset = offset || 0;
        context.sources.push(source);
      },
      stop: function() {
        if (!source.started) throw new Error('InvalidStateError: stopped before it started');
        source.stopped = true;
      },
    };
    return source;
  };
  // Fires the ended event of every source played out or stopped by now, once.
  context.fireEnded = function() {
    context.sources.forEach(function(source) {
      var playedOut = source.when + (source.buffer.length / source.buffer.sampleRate - source.offset);
      if (source.ended || !(source.stopped || context.currentTime >= playedOut)) return;
      source.ended = true;
      if (source.onended) source.onended();
    });
  };
  // Sources started and neither stopped nor disconnected: what would be heard.
  context.playing = function() {
    return context.sources.filter(function(s) { return !s.stopped && s.to !== null; }).length;
  };
  // Some gain node is connected to the context's output.
  context.reachesOutput = function() {
    return context.gains.some(function(g) { return g.to === context.destination; });
  };
  return context;
};
