// driver_common.js - what the browser drivers (chromium.js, firefox.js,
// webkit.js) share: numbered protocol calls with their answers and a time
// limit, the poll for an expression to come true, where an element to
// click stands, the named keys of WebDriver's actions, and a browser ended
// and its profile removed when a test leaves without closing it.
// Not here: any one protocol (each driver's own file).
// Depends on node's fs only.
'use strict';

const fs = require('fs');

// How long one protocol call may take before the driver gives up on it.
const CallTimeoutMs = 30000;
const PollMs = 50;

// WebDriver's codes for the named keys the tests press (DOM key names), for
// the two drivers that speak WebDriver's actions.
const WebDriverKeys = {
  Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Home: '\uE011', End: '\uE010',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};

// Calls numbered 1, 2, ...: `write(message)` sends one (its id set here);
// the driver hands each answer to settle(id, errorText, result) and, when
// the browser goes, everything waiting to fail(error).
class NumberedCalls {
  constructor(write, timeoutMs = CallTimeoutMs) {
    this.write = write;
    this.timeoutMs = timeoutMs;
    this.nextId = 1;
    this.pending = new Map();  // id -> { resolve, reject, timer, method }
    this.closed = false;
  }

  call(method, message) {
    if (this.closed) return Promise.reject(new Error(`${method}: the browser is gone`));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer within ${this.timeoutMs} ms`));
      }, this.timeoutMs);
      this.pending.set(id, { resolve, reject, timer, method });
      this.write({ id, ...message });
    });
  }

  // False when no call waits under that id.
  settle(id, errorText, result) {
    const call = this.pending.get(id);
    if (!call) return false;
    this.pending.delete(id);
    clearTimeout(call.timer);
    if (errorText) call.reject(new Error(`${call.method}: ${errorText}`));
    else call.resolve(result);
    return true;
  }

  fail(error) {
    this.closed = true;
    for (const call of this.pending.values()) {
      clearTimeout(call.timer);
      call.reject(error);
    }
    this.pending.clear();
  }
}

// Polls page.evaluate(expression) until it is truthy; its value. Fails
// after timeoutMs.
async function waitFor(page, expression, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(expression);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`waited ${timeoutMs} ms for: ${expression}`);
    await new Promise((r) => setTimeout(r, PollMs));
  }
}

// The middle of the element, in the viewport's CSS pixels; an error when
// there is none or it is not shown (so it cannot be clicked).
async function centreOf(page, selector) {
  const box = await page.evaluate(`(() => {
    const e = document.querySelector(${JSON.stringify(selector)});
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, shown: r.width > 0 && r.height > 0 };
  })()`);
  if (!box) throw new Error(`no element ${selector} to click`);
  if (!box.shown) throw new Error(`${selector} is not shown, so it cannot be clicked`);
  return box;
}

// A test that ends without closing the browser: the browser is ended and
// its profile (when it has one) removed as well as can be while it goes.
// Undone once the browser has exited on its own.
function endWithTheProcess(child, exited, profile = null) {
  const end = () => {
    child.kill('SIGKILL');
    if (!profile) return;
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 3 });
    } catch {
      // Left in the temporary folder.
    }
  };
  process.once('exit', end);
  exited.then(() => process.removeListener('exit', end));
}

module.exports = { CallTimeoutMs, WebDriverKeys, NumberedCalls, waitFor, centreOf, endWithTheProcess };
