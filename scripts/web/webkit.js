// webkit.js - WebKitGTK's MiniBrowser driven by Debian's WebKitWebDriver
// over the classic WebDriver protocol (JSON over HTTP), for the web build's
// page tests: no browser or driver library is downloaded, only Debian's
// webkit2gtk-driver and node's own modules.
//
// MiniBrowser runs headed, so DISPLAY must name an X server: the tests run
// it on a private Xvfb. One driver process serves the tests; each page is a
// session of its own (a MiniBrowser of its own, in automation mode).
// Classic WebDriver gives no console and no hook before a document's
// scripts: a test that needs either serves the page with a script of its
// own first in the document (tests/web/engines_test.js does).
//
// The page object has the shape of chromium.js's where both can:
//   const { launch } = require('./webkit.js');
//   const browser = await launch({ width: 1024, height: 768 });
//   const page = await browser.open();
//   await page.navigate(url); await page.evaluate('document.title');
//   await page.waitFor('expr'); await page.click('#start'); await page.press('Escape');
//   await page.screenshot();   // PNG bytes of the viewport
//   await page.close(); await browser.close();
// Depends on node (child_process, http, net), driver_common.js, /usr/bin/WebKitWebDriver
// (WEBKIT_DRIVER names another) and MiniBrowser (WEBKIT_BROWSER).
'use strict';

const { spawn } = require('child_process');
const http = require('http');
const net = require('net');
const { WebDriverKeys, waitFor, endWithTheProcess } = require('./driver_common.js');

const CallTimeoutMs = 60000;
const StartTimeoutMs = 30000;
const Element = 'element-6066-11e4-a52e-4f735466cecf';  // the protocol's key for an element reference
const MiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// One WebDriver call: its value, or an error naming the call and the driver's words.
function call(port, method, route, body) {
  const payload = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const request = http.request({
      host: '127.0.0.1', port, method, path: route,
      headers: payload ? { 'Content-Type': 'application/json', 'Content-Length': payload.length } : {},
    }, (response) => {
      const parts = [];
      response.on('data', (chunk) => parts.push(chunk));
      response.on('end', () => {
        let answer;
        try {
          answer = JSON.parse(Buffer.concat(parts).toString('utf8') || '{}');
        } catch (e) {
          reject(new Error(`${method} ${route}: the driver's answer is not JSON`));
          return;
        }
        const value = answer.value;
        if (response.statusCode >= 400 || (value && value.error))
          reject(new Error(`${method} ${route}: ${value && value.error}: ${value && value.message}`));
        else resolve(value);
      });
    });
    request.setTimeout(CallTimeoutMs, () => request.destroy(new Error(`${method} ${route}: no answer within ${CallTimeoutMs} ms`)));
    request.on('error', reject);
    request.end(payload);
  });
}

class Page {
  constructor(port, session) {
    this.port = port;
    this.session = session;
    this.consoleErrors = [];  // nothing comes through this protocol; see the header
  }

  send(method, route, body) {
    return call(this.port, method, `/session/${this.session}${route}`, body);
  }

  async navigate(url) {
    await this.send('POST', '/url', { url });
  }

  // The value of an expression in the page (promises awaited), carried back as JSON.
  async evaluate(expression) {
    const text = await this.send('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
               Promise.resolve().then(() => (${expression}))
                 .then((v) => done(v === undefined ? '\\u0000' : JSON.stringify(v)),
                       (e) => done('\\u0001' + String((e && e.stack) || e)));`,
      args: [],
    });
    if (text === '\u0000') return undefined;
    if (typeof text === 'string' && text.startsWith('\u0001')) throw new Error(`in the page: ${text.slice(1)}`);
    return JSON.parse(text);
  }

  waitFor(expression, timeoutMs = 10000) {
    return waitFor(this, expression, timeoutMs);
  }

  // The driver's own click on the element: a real gesture, as a start button needs for sound.
  async click(selector) {
    const found = await this.send('POST', '/element', { using: 'css selector', value: selector });
    await this.send('POST', `/element/${found[Element]}/click`, {});
  }

  async press(key) {
    const value = WebDriverKeys[key] || key;
    await this.send('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
    });
    await this.send('DELETE', '/actions');
  }

  async screenshot() {
    return Buffer.from(await this.send('GET', '/screenshot'), 'base64');
  }

  async close() {
    await this.send('DELETE', '');
  }
}

class Browser {
  constructor(child, port, width, height) {
    this.child = child;
    this.port = port;
    this.width = width;
    this.height = height;
    this.exited = new Promise((resolve) => child.once('exit', resolve));
  }

  async open(url = 'about:blank') {
    const { sessionId } = await call(this.port, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
        binary: process.env.WEBKIT_BROWSER || MiniBrowser, args: ['--automation'] } } },
    });
    const page = new Page(this.port, sessionId);
    await page.send('POST', '/window/rect', { width: this.width, height: this.height });
    if (url !== 'about:blank') await page.navigate(url);
    return page;
  }

  async close() {
    this.child.kill('SIGTERM');
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts the driver on DISPLAY. options: width and height of every page's window (1024 x 768).
async function launch(options = {}) {
  if (!process.env.DISPLAY) throw new Error('webkit.js: no DISPLAY (MiniBrowser runs headed, on an X server)');
  const executable = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
  const port = await freePort();
  const child = spawn(executable, [`--port=${port}`, '--host=127.0.0.1'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  child.stderr.on('data', (chunk) => { said = (said + chunk.toString()).slice(-4000); });
  const ended = new Promise((resolve) => child.once('exit', resolve));
  endWithTheProcess(child, ended);
  const deadline = Date.now() + StartTimeoutMs;
  for (;;) {
    try {
      await call(port, 'GET', '/status');
      break;
    } catch (error) {
      const gone = await Promise.race([ended.then(() => true), new Promise((r) => setTimeout(() => r(false), 100))]);
      if (gone || Date.now() > deadline) {
        child.kill('SIGKILL');
        throw new Error(`${executable} did not start (${error.message}):\n${said}`);
      }
    }
  }
  return new Browser(child, port, options.width || 1024, options.height || 768);
}

module.exports = { launch };
