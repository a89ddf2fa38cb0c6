// firefox.js - Debian's Firefox ESR driven over WebDriver BiDi, its built-in
// remote protocol, for the web build's page tests: no browser or driver
// library is downloaded, only Debian's firefox-esr and node's own modules.
//
// Firefox runs headed (headless Firefox gets no WebGL on a machine without
// a GPU), so DISPLAY must name an X server: the tests run it on a private
// Xvfb. Every run gets a fresh profile (removed at close) whose settings
// keep the browser quiet and offline (no first-run pages, updates, reports
// or remote settings) and make full screen immediate (no transition, no
// warning over the picture). The protocol is JSON over a WebSocket
// (websocket.js) on a loopback port Firefox picks and names on its error
// stream.
//
// The page object has the shape of chromium.js's where both can:
//   const { launch } = require('./firefox.js');
//   const browser = await launch({ width: 1024, height: 768 });
//   const page = await browser.open();
//   await page.beforeScripts('...');    // before each document's own scripts
//   await page.navigate(url); await page.evaluate('document.title');
//   await page.waitFor('expr'); await page.click('#start'); await page.press('Escape');
//   await page.screenshot();            // PNG bytes of the viewport
//   page.consoleErrors, page.requests
//   await page.close(); await browser.close();
// Depends on node (child_process, fs, os, path), driver_common.js, websocket.js and
// /usr/bin/firefox-esr (FIREFOX in the environment names another).
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { NumberedCalls, WebDriverKeys, waitFor, centreOf, endWithTheProcess } = require('./driver_common.js');
const { connect } = require('./websocket.js');

const StartTimeoutMs = 60000;

// The profile's settings: a quiet, offline browser and an immediate full screen.
const Preferences = {
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.aboutwelcome.enabled': false,
  'browser.tabs.warnOnClose': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'app.normandy.enabled': false,
  'services.settings.server': 'http://127.0.0.1:9/',  // remote settings: nowhere
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'extensions.update.enabled': false,
  'full-screen-api.transition-duration.enter': '0 0',
  'full-screen-api.transition-duration.leave': '0 0',
  'full-screen-api.warning.timeout': 0,
  'full-screen-api.warning.delay': -1,
  'dom.disable_open_during_load': false,
};

class Connection {
  constructor(socket) {
    this.calls = new NumberedCalls((message) => socket.send(JSON.stringify(message)));
    this.listeners = [];
    socket.onMessage((text) => this.receive(JSON.parse(text)));
    socket.onClose(() => this.fail(new Error('the browser closed the connection')));
  }

  receive(message) {
    if (message.type === 'event') {
      for (const l of this.listeners.slice()) if (l.method === message.method) l.callback(message.params);
      return;
    }
    this.calls.settle(message.id, message.type === 'error' && `${message.error}: ${message.message}`, message.result);
  }

  get closed() {
    return this.calls.closed;
  }

  fail(error) {
    this.calls.fail(error);
  }

  send(method, params = {}) {
    return this.calls.call(method, { method, params });
  }

  on(method, callback) {
    const listener = { method, callback };
    this.listeners.push(listener);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== listener);
    };
  }
}

class Page {
  constructor(connection, context) {
    this.connection = connection;
    this.context = context;
    this.consoleErrors = [];
    this.requests = [];
    this.off = [
      connection.on('log.entryAdded', (p) => {
        if (p.source && p.source.context === context && p.level === 'error') this.consoleErrors.push(p.text);
      }),
      connection.on('network.beforeRequestSent', (p) => {
        if (p.context === context) this.requests.push(p.request.url);
      }),
    ];
  }

  send(method, params) {
    return this.connection.send(method, params);
  }

  async beforeScripts(source) {
    await this.send('script.addPreloadScript', { functionDeclaration: `() => {\n${source}\n}`, contexts: [this.context] });
  }

  async navigate(url) {
    await this.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
  }

  // The value of an expression in the page (promises awaited), carried back
  // as JSON; an exception in the page becomes one here. Evaluated as the
  // viewer's gesture, as a DevTools evaluation is.
  async evaluate(expression) {
    const result = await this.send('script.evaluate', {
      expression: `(async () => { const v = await (${expression});
                                  return v === undefined ? '\\u0000' : JSON.stringify(v); })()`,
      target: { context: this.context },
      awaitPromise: true,
      userActivation: true,
    });
    if (result.type === 'exception')
      throw new Error(`in the page: ${result.exceptionDetails.text}`);
    const text = result.result.value;
    return text === '\u0000' ? undefined : JSON.parse(text);
  }

  waitFor(expression, timeoutMs = 10000) {
    return waitFor(this, expression, timeoutMs);
  }

  // A real mouse click at the middle of the element.
  async click(selector) {
    const box = await centreOf(this, selector);
    await this.send('input.performActions', {
      context: this.context,
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
                  actions: [{ type: 'pointerMove', x: Math.round(box.x), y: Math.round(box.y) },
                            { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }],
    });
  }

  // A key pressed and released (DOM key names: 'Escape', 'f', ' ').
  async press(key) {
    const value = WebDriverKeys[key] || key;
    await this.send('input.performActions', {
      context: this.context,
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
    });
  }

  async screenshot(file) {
    const { data } = await this.send('browsingContext.captureScreenshot', { context: this.context });
    const bytes = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, bytes);
    return bytes;
  }

  async close() {
    for (const off of this.off) off();
    await this.send('browsingContext.close', { context: this.context });
  }
}

class Browser {
  constructor(child, connection, profile, width, height) {
    this.child = child;
    this.connection = connection;
    this.profile = profile;
    this.width = width;
    this.height = height;
    this.exited = new Promise((resolve) => child.once('exit', resolve));
  }

  async open(url = 'about:blank') {
    const { context } = await this.connection.send('browsingContext.create', { type: 'tab' });
    await this.connection.send('browsingContext.setViewport',
                               { context, viewport: { width: this.width, height: this.height } });
    const page = new Page(this.connection, context);
    if (url !== 'about:blank') await page.navigate(url);
    return page;
  }

  async close() {
    if (!this.connection.closed) this.connection.send('browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// Starts the browser on DISPLAY. options: width and height of every tab's
// viewport (1024 x 768).
async function launch(options = {}) {
  if (!process.env.DISPLAY) throw new Error('firefox.js: no DISPLAY (Firefox runs headed, on an X server)');
  const executable = process.env.FIREFOX || '/usr/bin/firefox-esr';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talv-firefox-'));
  fs.writeFileSync(path.join(profile, 'user.js'),
                   Object.entries(Preferences).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
  const child = spawn(executable, ['--profile', profile, '--no-remote', '--new-instance', '--remote-debugging-port=0',
                                   'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${executable} named no BiDi address within ${StartTimeoutMs} ms`)),
                             StartTimeoutMs);
    child.stderr.on('data', (chunk) => {
      said = (said + chunk.toString()).slice(-4000);
      const m = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(said);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${executable} ended (${code}) before it listened:\n${said}`));
    });
  }).catch((error) => {
    child.kill('SIGKILL');
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  });
  child.stderr.resume();
  const socket = await connect(`${address.replace(/\/$/, '')}/session`);
  const connection = new Connection(socket);
  const browser = new Browser(child, connection, profile, options.width || 1024, options.height || 768);
  endWithTheProcess(child, browser.exited, profile);
  child.once('exit', () => connection.fail(new Error('the browser ended')));
  await connection.send('session.new', { capabilities: {} });
  await connection.send('session.subscribe', { events: ['log.entryAdded', 'network.beforeRequestSent'] });
  return browser;
}

module.exports = { launch };
