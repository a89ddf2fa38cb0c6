// chromium.js - headless Chromium driven over the DevTools protocol, for the
// web build's page tests: no browser or driver library is downloaded, only
// Debian's chromium package and node's own modules are used.
//
// The browser is started with --remote-debugging-pipe: protocol messages are
// JSON, each ended by a NUL byte, written to the browser on its fd 3 and
// read from it on its fd 4, so no WebSocket is needed. Every run gets a
// fresh profile folder (removed at close), no network beyond what the page
// asks of localhost, and no sandbox only when running as root (Chromium
// refuses to start as root with it). WebGL comes from SwiftShader, the
// software renderer Chromium ships (ANGLE over it), so pages draw the same
// on a machine without a GPU or a display; or, asked for, from ANGLE over
// the system's GL (Mesa's llvmpipe here).
//
// Use:
//   const { launch } = require('./chromium.js');
//   const browser = await launch({ webgl: true });  // rasteriser: 'llvmpipe' for Mesa's
//   const page = await browser.open('http://127.0.0.1:8000/');
//   await page.evaluate('document.title');
//   await page.click('#start');
//   await page.press('Escape'); await page.hold('Escape', 5);
//   await page.resize(800, 600, 2);
//   await page.screenshot('shot.png');
//   await page.beforeScripts('...');  // runs before each document's own scripts
//   page.consoleErrors   // console errors and uncaught exceptions so far
//   page.requests        // every address the tab asked for
//   await browser.close();
//
// Not here: serving the page (serve.js), the tests themselves (tests/web/).
// Depends on node (child_process, fs, os, path), driver_common.js and /usr/bin/chromium
// (CHROMIUM in the environment names another).
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { NumberedCalls, waitFor, centreOf, endWithTheProcess } = require('./driver_common.js');

// The flags of every run: headless, quiet, nothing fetched from outside.
function browserFlags(profile, options) {
  // headed: a window on the display (DISPLAY) and the sound heard, to try
  // the page as a viewer would (on Xvfb, its sound recorded).
  const flags = [
    ...(options.headed ? [] : ['--headless', '--mute-audio']),
    '--remote-debugging-pipe',
    `--user-data-dir=${profile}`,
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--disable-dev-shm-usage',
    '--autoplay-policy=user-gesture-required',
    `--window-size=${options.width || 1024},${options.height || 768}`,
  ];
  if (options.webgl === false) {
    // The page meets a browser that refuses WebGL, as some do.
    flags.push('--disable-gpu', '--disable-webgl', '--disable-3d-apis');
  } else if (options.rasteriser === 'llvmpipe') {
    // WebGL through ANGLE over the system's EGL and GL, which on a machine
    // without a GPU is Mesa's llvmpipe: the rasteriser the native program
    // draws with, so the page and the program can be set side by side.
    flags.push('--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist');
  } else {
    // With the GPU off, WebGL is drawn by SwiftShader through ANGLE, named
    // here rather than left to the browser's fallback (which Chromium means
    // to make depend on the last flag alone).
    flags.push('--disable-gpu', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader');
  }
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return flags.concat(options.extraFlags || []);
}

// One connection: numbered calls with their answers, and events by name.
class Connection {
  constructor(input, output) {
    this.calls = new NumberedCalls((message) => input.write(JSON.stringify(message) + '\0'));
    this.listeners = [];  // { method, sessionId, callback }
    let buffered = Buffer.alloc(0);
    output.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
        const text = buffered.subarray(0, end).toString('utf8');
        buffered = buffered.subarray(end + 1);
        this.receive(JSON.parse(text));
      }
    });
    output.on('close', () => this.fail(new Error('the browser closed its end of the pipe')));
  }

  receive(message) {
    if (message.id !== undefined) {
      this.calls.settle(message.id, message.error && message.error.message, message.result);
      return;
    }
    for (const l of this.listeners.slice())
      if (l.method === message.method && l.sessionId === message.sessionId) l.callback(message.params);
  }

  get closed() {
    return this.calls.closed;
  }

  fail(error) {
    this.calls.fail(error);
  }

  send(method, params = {}, sessionId = undefined) {
    return this.calls.call(method, sessionId ? { method, params, sessionId } : { method, params });
  }

  on(method, sessionId, callback) {
    const listener = { method, sessionId, callback };
    this.listeners.push(listener);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== listener);
    };
  }
}

// One tab, attached through its own session.
class Page {
  constructor(connection, sessionId, targetId) {
    this.connection = connection;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.consoleErrors = [];  // texts of console.error calls and uncaught exceptions
    this.consoleMessages = [];  // { type, text } of every console call
    this.requests = [];  // the address of every request the tab made
    connection.on('Network.requestWillBeSent', sessionId, (p) => this.requests.push(p.request.url));
    connection.on('Runtime.consoleAPICalled', sessionId, (p) => {
      const text = p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.consoleMessages.push({ type: p.type, text });
      if (p.type === 'error' || p.type === 'assert') this.consoleErrors.push(text);
    });
    connection.on('Runtime.exceptionThrown', sessionId, (p) => {
      const d = p.exceptionDetails;
      this.consoleErrors.push((d.exception && d.exception.description) || d.text);
    });
    connection.on('Log.entryAdded', sessionId, (p) => {
      // The browser's own errors: a file that would not load, a refused request.
      if (p.entry.level === 'error') this.consoleErrors.push(`${p.entry.text} ${p.entry.url || ''}`.trim());
    });
  }

  send(method, params) {
    return this.connection.send(method, params, this.sessionId);
  }

  // Runs source in every document this tab loads from now on, before the
  // document's own scripts: a test's hook into the page (a stub, a refusal).
  async beforeScripts(source) {
    await this.send('Page.addScriptToEvaluateOnNewDocument', { source });
  }

  // Loads url and waits for its load event.
  async navigate(url) {
    const loaded = new Promise((resolve) => {
      const off = this.connection.on('Page.loadEventFired', this.sessionId, () => {
        off();
        resolve();
      });
    });
    const result = await this.send('Page.navigate', { url });
    if (result.errorText) throw new Error(`${url}: ${result.errorText}`);
    await loaded;
  }

  // The value of a JavaScript expression in the page (promises awaited). An
  // exception in the page becomes one here.
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
      userGesture: true,
    });
    if (result.exceptionDetails) {
      const d = result.exceptionDetails;
      throw new Error(`in the page: ${(d.exception && d.exception.description) || d.text}`);
    }
    return result.result.value;
  }

  // Polls expression until it is truthy; its value. Fails after timeoutMs.
  waitFor(expression, timeoutMs = 10000) {
    return waitFor(this, expression, timeoutMs);
  }

  // A real mouse click (pressed and released) at the middle of the element:
  // the page sees a user's gesture, as a start button needs for sound.
  async click(selector) {
    const box = await centreOf(this, selector);
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
  }

  // A key pressed and released, as a keyboard gives it (key names as the
  // DOM's KeyboardEvent.key: 'Escape', 'f').
  async press(key, code = key.length === 1 ? `Key${key.toUpperCase()}` : key) {
    const keyCodes = { Escape: 27, Enter: 13, ' ': 32 };
    const windowsVirtualKeyCode = keyCodes[key] || key.toUpperCase().charCodeAt(0);
    const common = { key, code, windowsVirtualKeyCode };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...common, text: key.length === 1 ? key : undefined });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  // A key held down long enough for the keyboard to repeat it `repeats`
  // times (key-downs marked as repeats, as a held key gives them), then
  // released.
  async hold(key, repeats, code = key.length === 1 ? `Key${key.toUpperCase()}` : key) {
    const keyCodes = { Escape: 27, Enter: 13, ' ': 32 };
    const windowsVirtualKeyCode = keyCodes[key] || key.toUpperCase().charCodeAt(0);
    const common = { key, code, windowsVirtualKeyCode };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...common });
    for (let i = 0; i < repeats; ++i)
      await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...common, autoRepeat: true });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  // The viewport as a device of width x height CSS pixels with `scale`
  // device pixels to a CSS pixel.
  async resize(width, height, scale = 1) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: false });
  }

  // Downloads held to bytesPerSecond (0: as fast as they come), to watch a
  // page while it loads.
  async throttle(bytesPerSecond) {
    await this.send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 0,
      downloadThroughput: bytesPerSecond || -1,
      uploadThroughput: -1,
    });
  }

  // Closes the tab.
  async close() {
    await this.connection.send('Target.closeTarget', { targetId: this.targetId });
  }

  // A PNG of the page's viewport written to file; its bytes.
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const bytes = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, bytes);
    return bytes;
  }
}

class Browser {
  constructor(child, connection, profile, width, height) {
    this.child = child;
    this.width = width;  // every tab's viewport, CSS pixels
    this.height = height;
    this.connection = connection;
    this.profile = profile;
    this.exited = new Promise((resolve) => child.once('exit', resolve));
  }

  // A new tab on url (about:blank to load later), ready to drive.
  async open(url = 'about:blank') {
    const { targetId } = await this.connection.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this.connection, sessionId, targetId);
    await Promise.all([page.send('Page.enable'), page.send('Runtime.enable'), page.send('Log.enable'),
                       page.send('Network.enable')]);
    // The viewport is exactly the asked size, one device pixel a CSS pixel.
    await page.send('Emulation.setDeviceMetricsOverride', {
      width: this.width,
      height: this.height,
      deviceScaleFactor: 1,
      mobile: false,
    });
    if (url !== 'about:blank') await page.navigate(url);
    return page;
  }

  // Asks the browser to close, ends it if it does not within 5 s, and removes
  // the profile.
  async close() {
    if (!this.connection.closed) this.connection.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// Starts the browser. options: webgl (false: refused), width and height
// of every tab's viewport (1024 x 768), extraFlags. The browser's own chatter goes to its log in the profile
// folder, shown when it fails to start.
async function launch(options = {}) {
  const executable = process.env.CHROMIUM || '/usr/bin/chromium';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talv-chromium-'));
  const log = fs.openSync(path.join(profile, 'browser.log'), 'w');
  const child = spawn(executable, browserFlags(profile, options), {
    stdio: ['ignore', log, log, 'pipe', 'pipe'],
  });
  fs.closeSync(log);
  const connection = new Connection(child.stdio[3], child.stdio[4]);
  const browser = new Browser(child, connection, profile, options.width || 1024, options.height || 768);
  endWithTheProcess(child, browser.exited, profile);
  child.once('exit', () => connection.fail(new Error('the browser ended')));
  try {
    await connection.send('Browser.getVersion');
  } catch (error) {
    const said = fs.existsSync(path.join(profile, 'browser.log'))
      ? fs.readFileSync(path.join(profile, 'browser.log'), 'utf8').slice(-2000)
      : '';
    child.kill('SIGKILL');
    await browser.exited;
    fs.rmSync(profile, { recursive: true, force: true });
    throw new Error(`${executable} did not start (${error.message}):\n${said}`);
  }
  return browser;
}

module.exports = { launch };
