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
// "Watch again" calls the factory again with the same bytes on a new canvas.
// Every address is relative to the page's own folder. A page the build
// finished names its build (<meta name="talvenhold-build">): every file is
// asked for with it (?v=BUILD), and once the downloads are done the page's
// service worker (sw.js) is registered, which keeps the files for a visit
// without the network; a page with no build named (a test's) does neither.
//
// State for tests and styles: document.body.dataset.state is one of
// checking, loading, ready, running, ended, failed.
// Not here: the show's window, keys, clock and sound device (the web
// platform, inside talvenhold.js). Depends on the browser alone.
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

  const pageTitle = document.title;  // the show names the tab while it plays, as its window
  let audio = null;      // the AudioContext, made on the first click
  let downloads = null;  // name -> ArrayBuffer
  let arrived = null;    // name -> the bytes as they came (packed), until kept for offline
  let run = 0;           // runs started; a run's callbacks after the next began are ignored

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
    const settings = {
      canvas,
      wasmBinary: downloads['talvenhold.wasm'],
      getPreloadedPackage: () => downloads['talvenhold.data'],
      locateFile: (name) => name,
      talvAudio: audio,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onExit: (code) => {
        if (thisRun !== run) return;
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
        if (thisRun === run) fail(`The show stopped: ${what}`);
      },
    };
    try {
      await factory(settings);
    } catch (e) {
      if (thisRun === run) fail(`The show stopped: ${(e && e.message) || e}`);
    }
  }

  function showEnd() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.title = pageTitle;
    panel.hidden = false;
    progress.hidden = true;
    startButton.hidden = true;
    againButton.hidden = false;
    againButton.focus();
    setState('ended');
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
