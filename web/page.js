// page.js - the web build's page around the show: it checks that the
// browser can draw (WebGL) and sound (Web Audio), downloads the show with a
// progress bar and its size (gzipped at build time and unpacked here, so it
// arrives compressed from any host), starts it on the viewer's click (the
// click is the browser's leave to play sound), shows the end with "watch again", and
// names what failed in one line if anything does: never a blank page.
//
// The show's script is talvenhold.js beside this page (as talvenhold.js.gz,
// with talvenhold.wasm.gz and talvenhold.data.gz; a host that unpacks them in
// transit, as one that serves .gz with a gzip encoding does, is fine too):
// the compiler's module built as a factory (MODULARIZE,
// EXPORT_NAME=createTalvenhold), run from the unpacked bytes. Calling
// createTalvenhold(settings) starts one run of the show; the page passes:
//   canvas               a fresh canvas in the stage, the show's window
//   wasmBinary           talvenhold.wasm's bytes, downloaded here
//   getPreloadedPackage  talvenhold.data's bytes, for the compiler's loader
//                        of the content (so it is not downloaded twice)
//   talvAudio            the AudioContext the viewer's click started
//   onExit(code)         the show has ended: 0 the end screen, else the
//                        error line, naming WebGL where the module set
//                        talvRefused to 'WebGL', else the last box the show
//                        showed (talvBox: caption, text) where it showed one
//   onAbort(what)        the show stopped on an error: the error line
//   print, printErr      the console
//   talvCommands         the player's commands (web/main.cpp): a seek to the
//                        moment a link names (#t=95, #t=95.5, #t=1m35s) first
//   talvOnPlayer(p)      the moment shown, its part, paused (talvPlayer)
//   talvMuted            the sound off (talvMute(on) switches it, web_audio.js)
// "Watch again" calls the factory again with the same bytes on a new canvas.
// Every address is relative to the page's own folder. A page the build
// finished names its build (<meta name="talvenhold-build">): every file is
// asked for with it (?v=BUILD), and once the downloads are done the page's
// service worker (sw.js) is registered, which keeps the files for a visit
// without the network; a page with no build named (a test's) does neither.
//
// While the show runs the page is its player: the controls (shown on a
// pointer's move, a key or a tap, gone after ControlsShowMs without any,
// the cursor with them), the keys of a video player beside the show's own
// (Escape and F are the show's), a link to the moment shown, and a page
// out of sight pauses the show, music and picture, until it is seen again.
// The screen is kept awake while the show plays, where the browser can.
//
// State for tests and styles: document.body.dataset.state is one of
// checking, loading, ready, running, paused, ended, failed;
// document.body.dataset.controls is set while the controls show.
// Not here: the show's window, keys, clock and sound device (the web
// platform, inside talvenhold.js), the pause and seek themselves (the
// program's viewer). Depends on the browser alone.
'use strict';

(() => {
  const ScriptFile = 'talvenhold.js';
  const Downloads = [ScriptFile, 'talvenhold.wasm', 'talvenhold.data'];  // fetched here, with progress
  const Packed = '.gz';  // each is on the host gzipped, under its name and this
  const GzipMagic = [0x1f, 0x8b];
  const Build = (document.querySelector('meta[name="talvenhold-build"]') || {}).content || '';
  const Worker = 'sw.js';
  const FactoryName = 'createTalvenhold';

  const $ = (id) => document.getElementById(id);
  const panel = $('panel'), progress = $('progress'), bar = $('bar').firstElementChild, size = $('size');
  const startButton = $('start'), againButton = $('again'), errorLine = $('error'), stage = $('stage');

  const controls = $('controls'), seekBar = $('seek'), marks = $('marks'), tip = $('tip');
  const played = seekBar.querySelector('.played'), timeText = $('time'), noteLine = $('note');
  const playButton = $('play'), nextButton = $('next'), muteButton = $('mute'), fullButton = $('full');
  const linkButton = $('link'), linkNote = $('link-note'), linkText = $('link-text');

  const ControlsShowMs = 3000;   // the controls go after this long without a move, key or tap
  const SmallStepMs = 5000;      // Left and Right
  const LargeStepMs = 10000;     // J and L
  const MarkReachPx = 12;        // a pointer this near a part's mark names the part

  const pageTitle = document.title;  // the show names the tab while it plays, as its window
  let audio = null;      // the AudioContext, made on the first click
  let downloads = null;  // name -> ArrayBuffer
  let arrived = null;    // name -> the bytes as they came (packed), until kept for offline
  let run = 0;           // runs started; a run's callbacks after the next began are ignored
  let show = null;       // the running show's settings (its module), null when none runs
  let player = null;     // the show's last word on itself: { ms, frame, part, paused }
  let parts = [];        // the parts' first moments, ms, then the show's length
  let askedMs = null;    // a seek asked for and not yet shown, ms
  let muted = false;
  let hiddenPaused = false;  // the page paused the show when it went out of sight
  let controlsTimer = 0;
  let wakeLock = null;   // the screen's wake lock while the show plays
  let startMs = 0;       // where the next run starts (a link's moment)

  function setState(state) {
    document.body.dataset.state = state;
  }

  // The one line that names what failed. The page stays as it is otherwise.
  function fail(text) {
    if (document.body.dataset.state === 'failed') return;
    console.error(`talvenhold: ${text}`);
    document.title = pageTitle;
    errorLine.textContent = text;
    errorLine.hidden = false;
    startButton.hidden = true;
    againButton.hidden = true;
    progress.hidden = true;
    panel.hidden = false;
    setState('failed');
  }

  function megabytes(bytes) {
    return `${(bytes / 1e6).toFixed(1)} MB`;
  }

  function showProgress(loaded, total) {
    // A server that compresses in transit may report less than arrives.
    const known = total > 0 && loaded <= total;
    bar.style.width = known ? `${(100 * loaded / total).toFixed(1)}%` : '0';
    size.textContent = known ? `${megabytes(loaded)} of ${megabytes(total)}` : megabytes(loaded);
  }

  // What the browser lacks of what the show needs, in the viewer's words; null when nothing.
  function missingCapability() {
    if (location.protocol === 'file:')
      return 'This page has to come from a web server: opened as a file, the browser does not let it ' +
             'load the show. Serve its folder and open the address the server gives.';
    if (typeof WebAssembly !== 'object')
      return 'This browser cannot run WebAssembly, which the show is compiled to.';
    let gl = null;
    try {
      gl = document.createElement('canvas').getContext('webgl');
    } catch (e) {
      gl = null;
    }
    if (!gl)
      return 'This browser gives no WebGL, which the show draws with (it may be turned off in the ' +
             'browser\'s settings, or refused by the graphics driver).';
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();  // the probe's context is not kept
    if (!(window.AudioContext || window.webkitAudioContext))
      return 'This browser has no Web Audio, which the show plays its music with.';
    if (typeof DecompressionStream !== 'function')
      return 'This browser cannot unpack the show\'s download (it has no DecompressionStream, which ' +
             'every current browser has).';
    return null;
  }

  // A packed file's bytes unpacked; bytes that are not gzip (a host that
  // unpacked them in transit) are taken as they are.
  async function unpack(name, bytes) {
    if (bytes[0] !== GzipMagic[0] || bytes[1] !== GzipMagic[1]) return bytes.buffer;
    try {
      return await new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')))
        .arrayBuffer();
    } catch (e) {
      throw new Error(`Could not load ${name}: the download is damaged.`);
    }
  }

  // Downloads every file with one progress bar over the total size of what
  // comes over the wire, then unpacks them.
  async function download() {
    const responses = await Promise.all(Downloads.map(async (name) => {
      let response;
      try {
        response = await fetch(name + Packed + (Build ? `?v=${Build}` : ''));
      } catch (e) {
        throw new Error(`Could not load ${name}: the connection failed.`);
      }
      if (!response.ok) throw new Error(`Could not load ${name}: the server answered ${response.status}.`);
      return { name, response };
    }));
    const total = responses.reduce((sum, r) => sum + Number(r.response.headers.get('Content-Length') || 0), 0);
    let loaded = 0;
    showProgress(0, total);
    const files = {};
    await Promise.all(responses.map(async ({ name, response }) => {
      const reader = response.body.getReader();
      const parts = [];
      let length = 0;
      for (;;) {
        let chunk;
        try {
          chunk = await reader.read();
        } catch (e) {
          throw new Error(`Could not load ${name}: the download broke off.`);
        }
        if (chunk.done) break;
        parts.push(chunk.value);
        length += chunk.value.length;
        loaded += chunk.value.length;
        showProgress(loaded, total);
      }
      const bytes = new Uint8Array(length);
      let at = 0;
      for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
      }
      files[name] = bytes;
    }));
    arrived = { ...files };
    for (const name of Downloads) files[name] = await unpack(name, files[name]);
    return files;
  }

  // The show's script, run from its downloaded bytes.
  function loadScript(bytes) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      const address = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
      const done = (outcome) => {
        URL.revokeObjectURL(address);
        outcome();
      };
      script.src = address;
      script.onload = () => done(resolve);
      script.onerror = () => done(() => reject(new Error(`Could not load ${ScriptFile}.`)));
      document.body.appendChild(script);
    });
  }

  // The sound is started inside the click that asked for it.
  async function startAudio() {
    if (!audio) {
      // At the music's frequency, so that its blocks play sample for sample;
      // a browser that cannot gives one of its own, which the show resamples.
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        audio = new Context({ sampleRate: 44100 });
      } catch (e) {
        audio = new Context();
      }
    }
    if (audio.state !== 'running') await audio.resume();
    if (audio.state !== 'running') throw new Error(`the browser kept it ${audio.state}`);
  }

  async function startRun() {
    try {
      await startAudio();
    } catch (e) {
      fail(`The sound could not be started: ${e.message}.`);
      return;
    }
    const thisRun = ++run;
    const canvas = document.createElement('canvas');
    canvas.id = 'canvas';
    canvas.tabIndex = -1;
    stage.replaceChildren(canvas);
    panel.hidden = true;
    setState('running');
    canvas.focus();
    const factory = window[FactoryName];
    if (typeof factory !== 'function') {
      fail(`The show stopped: ${ScriptFile} did not define ${FactoryName}.`);
      return;
    }
    player = null;
    parts = [];
    askedMs = null;
    hiddenPaused = false;
    const settings = {
      canvas,
      talvCommands: startMs > 0 ? [{ kind: 'seek', value: startMs }] : [],
      talvMuted: muted,
      talvOnPlayer: (p) => {
        if (thisRun === run) playerSaid(settings, p);
      },
      wasmBinary: downloads['talvenhold.wasm'],
      getPreloadedPackage: () => downloads['talvenhold.data'],
      locateFile: (name) => name,
      talvAudio: audio,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onExit: (code) => {
        if (thisRun !== run) return;
        show = null;
        keepAwake();
        if (code === 0) showEnd();
        else if (settings.talvRefused === 'WebGL')
          fail('The browser refused the show a WebGL context, which it draws with (it may be turned off ' +
               'in the browser\'s settings, or refused by the graphics driver).');
        else if (settings.talvBox)
          fail(`The show ended on an error (exit code ${code}): ${settings.talvBox.caption}: ` +
               `${settings.talvBox.text.replace(/\s+/g, ' ')}`);
        else fail(`The show ended on an error (exit code ${code}); the browser's console has its words.`);
      },
      onAbort: (what) => {
        if (thisRun !== run) return;
        show = null;
        keepAwake();
        fail(`The show stopped: ${what}`);
      },
    };
    show = settings;
    try {
      await factory(settings);
    } catch (e) {
      if (thisRun === run) fail(`The show stopped: ${(e && e.message) || e}`);
    }
  }

  function showEnd() {
    hideControls();
    startMs = 0;  // watched again, the show starts from its beginning
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.title = pageTitle;
    panel.hidden = false;
    progress.hidden = true;
    startButton.hidden = true;
    againButton.hidden = false;
    againButton.focus();
    setState('ended');
  }

  // ---- The player ---------------------------------------------------------

  // m:ss of ms.
  function clock(ms) {
    const seconds = Math.floor(Math.max(0, ms) / 1000);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  }

  const lengthMs = () => (parts.length ? parts[parts.length - 1] : 0);
  const running = () => show !== null && ['running', 'paused'].includes(document.body.dataset.state);

  function command(kind, value = 0) {
    if (show) show.talvCommands.push({ kind, value });
  }

  // The moment a seek starts from: one asked for and not shown yet, else the one on screen.
  const fromMs = () => (askedMs !== null ? askedMs : player ? player.ms : 0);

  function seekTo(ms) {
    if (!player) return;
    askedMs = Math.min(Math.max(0, Math.round(ms)), Math.max(0, lengthMs() - 1));
    command('seek', askedMs);
    showTime(askedMs);
  }

  function setPaused(paused) {
    if (player) command('pause', paused ? 1 : 0);
  }

  function setMuted(on) {
    muted = on;
    if (show && typeof show.talvMute === 'function') show.talvMute(on);
    else if (show) show.talvMuted = on;
    muteButton.textContent = on ? 'Sound on' : 'Sound off';
  }

  function showTime(ms) {
    const length = lengthMs();
    timeText.textContent = `${clock(ms)} / ${clock(length)}`;
    played.style.width = length > 0 ? `${(100 * Math.min(ms, length) / length).toFixed(2)}%` : '0';
  }

  // The program has shown a frame, or paused or gone on.
  function playerSaid(settings, p) {
    if (!parts.length && Array.isArray(settings.talvParts)) {
      parts = settings.talvParts.slice();
      marks.replaceChildren(...parts.slice(0, -1).map((ms, i) => {
        const mark = document.createElement('div');
        mark.className = 'mark';
        mark.dataset.part = String(i + 1);
        mark.style.left = `${(100 * ms / lengthMs()).toFixed(3)}%`;
        return mark;
      }));
      // A link past the end: only the show knows its length.
      if (startMs >= lengthMs()) {
        badLink(`The link's moment ${clock(startMs)} is past the show's end (${clock(lengthMs())})`);
        command('seek', 0);
      }
    }
    const pauseChanged = !player || player.paused !== p.paused;
    player = p;
    askedMs = null;
    showTime(p.ms);
    if (pauseChanged && running()) {
      setState(p.paused ? 'paused' : 'running');
      playButton.textContent = p.paused ? 'Play' : 'Pause';
      keepAwake();
    }
  }

  function showControls() {
    if (!running()) return;
    document.body.dataset.controls = '';
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(hideControls, ControlsShowMs);
  }

  function hideControls() {
    clearTimeout(controlsTimer);
    delete document.body.dataset.controls;
    tip.hidden = true;
  }

  // The screen stays awake while the show plays in sight; the lock goes
  // when it pauses, ends or is hidden (where the browser lets it go itself).
  async function keepAwake() {
    const wanted = show !== null && document.body.dataset.state === 'running' && !document.hidden;
    if (!wanted) {
      if (wakeLock) wakeLock.release().catch(() => {});
      wakeLock = null;
      return;
    }
    if (wakeLock || !(navigator.wakeLock && navigator.wakeLock.request)) return;
    try {
      const lock = await navigator.wakeLock.request('screen');
      wakeLock = lock;
      lock.addEventListener('release', () => {
        if (wakeLock === lock) wakeLock = null;
      });
      if (!(show !== null && document.body.dataset.state === 'running' && !document.hidden)) keepAwake();
    } catch (e) {
      wakeLock = null;  // refused (no leave, a low battery): the screen may dim
    }
  }

  // The moment under a pointer on the seek bar, ms, and the part whose mark it is near.
  function pointAt(clientX) {
    const box = seekBar.getBoundingClientRect();
    const x = Math.min(Math.max(0, clientX - box.left), box.width);
    const at = box.width > 0 ? x / box.width * lengthMs() : 0;
    let part = 0;
    parts.slice(0, -1).forEach((ms, i) => {
      if (Math.abs(ms / lengthMs() * box.width - x) <= MarkReachPx) part = i + 1;
    });
    return { x, ms: part ? parts[part - 1] : at, part };
  }

  function showTip(point) {
    tip.textContent = point.part ? `Part ${point.part} \u00b7 ${clock(point.ms)}` : clock(point.ms);
    tip.style.left = `${point.x}px`;
    tip.hidden = false;
  }

  let seeking = false;  // a pointer holds the seek bar
  seekBar.addEventListener('pointerdown', (e) => {
    if (!player) return;
    seeking = true;
    seekBar.setPointerCapture(e.pointerId);
    const point = pointAt(e.clientX);
    showTip(point);
    seekTo(point.ms);
    showControls();
  });
  seekBar.addEventListener('pointermove', (e) => {
    if (!player) return;
    const point = pointAt(e.clientX);
    showTip(point);
    if (seeking) seekTo(point.ms);
  });
  const letGo = () => {
    seeking = false;
  };
  seekBar.addEventListener('pointerup', letGo);
  seekBar.addEventListener('pointercancel', letGo);
  seekBar.addEventListener('pointerleave', () => {
    if (!seeking) tip.hidden = true;
  });

  playButton.addEventListener('click', () => setPaused(player && !player.paused));
  nextButton.addEventListener('click', () => command('next'));
  muteButton.addEventListener('click', () => setMuted(!muted));
  // The show's own full screen, as its F key asks for it (web_platform.js).
  fullButton.addEventListener('click', () => {
    window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyF', key: 'f' }));
    window.dispatchEvent(new KeyboardEvent('keyup', { code: 'KeyF', key: 'f' }));
  });
  linkButton.addEventListener('click', async () => {
    const url = `${location.href.replace(/#.*$/, '')}#t=${momentText(player ? player.ms : 0)}`;
    linkNote.hidden = false;
    try {
      await navigator.clipboard.writeText(url);
      linkNote.firstChild.textContent = `Copied: ${url}`;
      linkText.hidden = true;
    } catch (e) {
      // No leave to write the clipboard: the link to select and copy.
      linkNote.firstChild.textContent = 'The link to this moment:';
      linkText.value = url;
      linkText.hidden = false;
      linkText.focus();
      linkText.select();
    }
    showControls();
  });
  // A button keeps no focus: Space and Enter are the player's keys, not a
  // click on the last button pressed.
  controls.addEventListener('click', (e) => {
    if (e.target instanceof HTMLButtonElement) e.target.blur();
  });

  // A tap shows or hides the controls, and does nothing else; a mouse's
  // move or press shows them.
  stage.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch' && document.body.dataset.controls !== undefined) hideControls();
    else showControls();
  });
  window.addEventListener('pointermove', (e) => {
    if (e.pointerType !== 'touch') showControls();
  });
  controls.addEventListener('pointerdown', showControls);

  // The keys of a video player; Escape and F stay the show's own (web_platform.js).
  window.addEventListener('keydown', (e) => {
    if (!running() || e.ctrlKey || e.metaKey || e.altKey || document.querySelector('dialog[open]')) return;
    if (e.target === linkText) return;
    showControls();
    const act = {
      Space: () => setPaused(player && !player.paused),
      KeyK: () => setPaused(player && !player.paused),
      ArrowLeft: () => seekTo(fromMs() - SmallStepMs),
      ArrowRight: () => seekTo(fromMs() + SmallStepMs),
      KeyJ: () => seekTo(fromMs() - LargeStepMs),
      KeyL: () => seekTo(fromMs() + LargeStepMs),
      Home: () => seekTo(0),
      Digit0: () => seekTo(0),
      Numpad0: () => seekTo(0),
      KeyN: () => command('next'),
      KeyM: () => setMuted(!muted),
    }[e.code];
    if (!act || e.repeat && !/^Arrow|^Key[JL]$/.test(e.code)) return;
    e.preventDefault();
    act();
  });

  // Out of sight the show pauses, music at once (the page's frames stop
  // coming, so the program hears of it only when it is seen again);
  // seen again it goes on from the same moment.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (running() && player && !player.paused) {
        hiddenPaused = true;
        setPaused(true);
        if (audio) audio.suspend().catch(() => {});
      }
    } else if (hiddenPaused) {
      hiddenPaused = false;
      if (audio) audio.resume().catch(() => {});
      setPaused(false);
    }
    keepAwake();
  });

  // ---- A link to a moment ----------------------------------------------------

  // Seconds as a link gives them: whole, or to a tenth.
  function momentText(ms) {
    const tenths = Math.floor(ms / 100);
    return tenths % 10 === 0 ? String(tenths / 10) : (tenths / 10).toFixed(1);
  }

  // The moment #t= names, ms: 95, 95.5, 1m35s, 1m, 35s, 1h2m3s. null for
  // none; NaN for a value the page does not know.
  function linkMoment(hash) {
    const m = /(?:^#|&)t=([^&]*)/.exec(hash);
    if (!m) return null;
    const text = decodeURIComponent(m[1]).trim();
    if (/^\d+(\.\d+)?$/.test(text)) return Math.round(Number(text) * 1000);
    const parts = /^(?:(\d+)h)?(?:(\d+)m)?(?:(\d+(?:\.\d+)?)s)?$/.exec(text);
    if (!parts || !text) return NaN;
    return Math.round(((Number(parts[1] || 0) * 60 + Number(parts[2] || 0)) * 60 + Number(parts[3] || 0)) * 1000);
  }

  // The moment the show starts at; a note on the page's line for a bad one.
  function takeLink() {
    const ms = linkMoment(location.hash);
    startMs = 0;
    noteLine.hidden = true;
    if (ms === null) return;
    const text = decodeURIComponent(/(?:^#|&)t=([^&]*)/.exec(location.hash)[1]);
    if (!Number.isFinite(ms)) {
      badLink(`The link's moment "${text}" is not one the page knows (it is written 95, 95.5 or 1m35s)`);
      return;
    }
    startMs = ms;
    noteLine.textContent = `The show starts at ${clock(ms)}, where the link points.`;
    noteLine.hidden = false;
  }

  function badLink(why) {
    startMs = 0;
    noteLine.textContent = `${why}: the show starts from its beginning.`;
    noteLine.hidden = false;
  }

  // ---- Phones and keyboards --------------------------------------------------

  // The Start screen names what the device has: gestures on a touch screen,
  // keys where there is a keyboard's pointer (a fine one), both on both.
  function sayHowToPlay() {
    const touch = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
    const fine = matchMedia('(any-pointer: fine)').matches;
    $('gestures').hidden = !touch;
    $('keys').hidden = touch && !fine;
    // No full screen at all (an iPhone's browsers): the page is the screen.
    fullButton.hidden = !document.documentElement.requestFullscreen;
  }

  // The service worker, once this page has every file it needs: a newer
  // build it finds then never takes over a page mid-download. The packed
  // files this page downloaded go into the build's cache first, under the
  // name sw.js gives it, so that the worker's install does not download
  // them a second time. Refused (no service workers here, a private
  // window), the page plays as it is.
  async function keepForOffline() {
    const packed = arrived;
    arrived = null;
    if (!Build || !('serviceWorker' in navigator) || !window.caches) return;
    try {
      const cache = await caches.open(`talvenhold ${new URL('./', location.href).pathname} ${Build}`);
      await Promise.all(Downloads.map((name) => cache.put(new URL(name + Packed, location.href).href,
        new Response(packed[name], { headers: { 'Content-Type': 'application/gzip' } }))));
      await navigator.serviceWorker.register(Worker);
    } catch (e) {
      console.warn(`talvenhold: not kept offline: ${e.message}`);
    }
  }

  async function open() {
    setState('checking');
    sayHowToPlay();
    takeLink();
    const missing = missingCapability();
    if (missing) {
      fail(missing);
      return;
    }
    setState('loading');
    progress.hidden = false;
    startButton.hidden = false;
    startButton.disabled = true;
    startButton.textContent = 'Loading';
    try {
      downloads = await download();
      await loadScript(downloads[ScriptFile]);
    } catch (e) {
      fail(e.message);
      return;
    }
    keepForOffline();
    startButton.disabled = false;
    startButton.textContent = 'Start';
    startButton.focus();
    setState('ready');
  }

  startButton.addEventListener('click', () => {
    if (document.body.dataset.state === 'ready') startRun();
  });
  againButton.addEventListener('click', () => {
    if (document.body.dataset.state === 'ended') startRun();
  });
  open();
})();
