// web_platform.js - the page's side of the web build's platform layer, a
// library of the compiler's (--js-library): the canvas as the window (its
// drawable in device pixels, its size changes, shown or hidden, the
// cursor, full screen with the keyboard locked where the browser can), the
// keys as the window gets them, the wait for the browser's next animation
// frame that a swap is, and message boxes as dialogs on the page.
//
// The calls that wait for the page (the frame, a dialog's answer, a full
// screen switch) return to the browser through the compiler's Asyncify and
// resume the program where it was: the show's loop keeps its shape.
// Under node (the portable tests) there is no document: no call here is
// reached there but the box and the full-screen switch, which then say the
// box was not shown and full screen refused.
// Not here: what becomes of the events (web_window.cpp turns them into the
// window's messages), the WebGL context (the compiler's html5.h).
// Depends on the browser's DOM, the compiler's runtime (Module, Asyncify,
// UTF8ToString, specialHTMLTargets) and nothing of the page's own script:
// the page reads Module.talvShown and Module.talvRefused, and its styles
// dress the dialog (dialog.talv-box) and the full-screen line
// (body[data-fullscreen]).
mergeInto(LibraryManager.library, {
  $talvWeb__deps: ['exit', '$handleException'],
  $talvWeb: {
    events: [],          // { kind, ... } for web_window.cpp, oldest first
    listeners: [],       // [target, type, handler] while the window is open
    observer: null,      // the canvas's ResizeObserver
    boxOpen: false,      // a dialog has the keys
    downKeys: {},        // virtual-key codes held, so a release is reported once
    resumedAt: undefined,  // performance.now() when the last frame's wait ended
    fullscreenAsked: 0,  // full screens entered and left: a keyboard lock's answer is for the last entry only
    cursorHidden: false,  // the program hid the cursor (it does in full screen)
    // KeyboardEvent.code to Windows' virtual-key codes, for the keys the
    // show or a viewer may press; letters and digits are computed.
    codes: {
      Escape: 0x1b, Enter: 0x0d, NumpadEnter: 0x0d, Space: 0x20, Tab: 0x09, Backspace: 0x08,
      ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12,
      Pause: 0x13, CapsLock: 0x14, PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24,
      ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, PrintScreen: 0x2c,
      Insert: 0x2d, Delete: 0x2e, NumpadMultiply: 0x6a, NumpadAdd: 0x6b, NumpadSubtract: 0x6d,
      NumpadDecimal: 0x6e, NumpadDivide: 0x6f, NumLock: 0x90, ScrollLock: 0x91, Semicolon: 0xba,
      Equal: 0xbb, Comma: 0xbc, Minus: 0xbd, Period: 0xbe, Slash: 0xbf, Backquote: 0xc0,
      BracketLeft: 0xdb, Backslash: 0xdc, BracketRight: 0xdd, Quote: 0xde,
    },
    virtualKey: function(code) {
      if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
      if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
      if (/^Numpad[0-9]$/.test(code)) return 0x60 + code.charCodeAt(6) - 48;
      var f = /^F([1-9]|1[0-2])$/.exec(code);
      if (f) return 0x6f + Number(f[1]);
      return talvWeb.codes[code] || 0;
    },
    // The element full screen is asked for: the whole page, which lays the
    // canvas out 4:3 on black and says there how to leave full screen.
    fullscreenTarget: function() {
      return document.documentElement;
    },
    // Escape comes to the page in full screen only with the keyboard locked
    // (the browser then leaves full screen when Escape is held); the page
    // says which of the two it is once the browser has answered the lock.
    // An answer that comes after full screen was left, or after a later
    // entry asked again (a busy page may get them late), is not this full
    // screen's: it would name the wrong way out.
    enteredFullscreen: function() {
      var asked = ++talvWeb.fullscreenAsked;
      talvWeb.showCursor();
      var say = function(how) {
        if (asked === talvWeb.fullscreenAsked && document.fullscreenElement) document.body.dataset.fullscreen = how;
      };
      if (!(navigator.keyboard && navigator.keyboard.lock)) {
        say('unlocked');
        return;
      }
      navigator.keyboard.lock(['Escape']).then(function() { say('locked'); }, function() { say('unlocked'); });
    },
    // Full screen is over: its line goes, and the keyboard is the browser's again.
    leftFullscreen: function() {
      if (document.fullscreenElement) return;
      ++talvWeb.fullscreenAsked;
      delete document.body.dataset.fullscreen;
      if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
      talvWeb.showCursor();
    },
    // The program hides the cursor for its full screen; F leaving that full
    // screen (the page's own key, which the program never hears of) gives a
    // viewer in the page the cursor back until full screen comes again.
    showCursor: function() {
      var canvas = Module['canvas'];
      if (canvas) canvas.style.cursor = talvWeb.cursorHidden && document.fullscreenElement ? 'none' : '';
    },
    toggleFullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
        return;
      }
      var target = talvWeb.fullscreenTarget();
      if (!target.requestFullscreen) return;
      target.requestFullscreen({ navigationUI: 'hide' }).then(talvWeb.enteredFullscreen, function() {});
    },
    // The canvas's drawable: its box on the page in device pixels.
    fitDrawable: function() {
      var canvas = Module['canvas'];
      var ratio = window.devicePixelRatio || 1;
      var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
      var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
      if (canvas.width === width && canvas.height === height) return false;
      canvas.width = width;
      canvas.height = height;
      return true;
    },
    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      talvWeb.listeners.push([target, type, handler]);
    },
    key: function(event, down) {
      // A canvas taken off the page belongs to a run that has ended.
      if (!Module['canvas'].isConnected || talvWeb.boxOpen) return;
      var vk = talvWeb.virtualKey(event.code);
      if (!vk) return;
      if (down && event.repeat) {
        // The key is already down: a repeat would only set it again, and
        // must not count as another press (Escape skips one segment a press).
        event.preventDefault();
        return;
      }
      if (!down && !talvWeb.downKeys[vk]) return;
      if (down) talvWeb.downKeys[vk] = true;
      else delete talvWeb.downKeys[vk];
      // Keys the browser would act on itself are the show's here; F asks
      // for full screen inside the key's own event, as browsers require.
      if (vk === 0x1b || vk === 0x20 || vk === 0x09 || vk === 0x08 || (vk >= 0x21 && vk <= 0x28)) event.preventDefault();
      if (down && vk === 0x46 && !event.altKey && !event.ctrlKey && !event.metaKey) talvWeb.toggleFullscreen();
      talvWeb.events.push({ kind: 1, vk: vk, down: down ? 1 : 0, alt: event.altKey ? 1 : 0 });
    },
    // Called before each wait. The program's main, once it has waited,
    // returns to the rewind that resumed it, not to the compiler's callMain,
    // which would have ended the run with main's result: this compiler ends
    // it nowhere, so the page would never learn the show is over. The
    // rewind hands the result of the call it finished to these handlers
    // (once nothing is left waiting, which is only when main returns).
    endWithMain: function() {
      if (Asyncify.asyncPromiseHandlers) return;
      Asyncify.asyncPromiseHandlers = {
        resolve: function(code) {
          try {
            exit(code);
          } catch (e) {
            handleException(e);
          }
        },
        reject: function(e) { handleException(e); },
      };
    },
    // Every key held is released when the page loses the keyboard: its
    // release would never come.
    releaseAll: function() {
      for (var vk in talvWeb.downKeys) talvWeb.events.push({ kind: 1, vk: Number(vk), down: 0, alt: 0 });
      talvWeb.downKeys = {};
    },
  },

  talv_web_window_open__deps: ['$talvWeb', '$specialHTMLTargets'],
  talv_web_window_open: function() {
    var canvas = Module['canvas'];
    if (typeof document === 'undefined' || !canvas || !canvas.getContext) return 0;
    // The compiler's html5.h finds the canvas under this name.
    specialHTMLTargets['!talvenhold'] = canvas;
    talvWeb.events = [];
    talvWeb.downKeys = {};
    canvas.style.visibility = 'hidden';
    talvWeb.fitDrawable();
    talvWeb.listen(window, 'keydown', function(e) { talvWeb.key(e, true); });
    talvWeb.listen(window, 'keyup', function(e) { talvWeb.key(e, false); });
    talvWeb.listen(window, 'blur', talvWeb.releaseAll);
    talvWeb.listen(document, 'fullscreenchange', talvWeb.leftFullscreen);
    var resized = function() {
      if (canvas.isConnected && talvWeb.fitDrawable()) talvWeb.events.push({ kind: 2 });
    };
    if (typeof ResizeObserver === 'function') {
      talvWeb.observer = new ResizeObserver(resized);
      talvWeb.observer.observe(canvas);
    }
    talvWeb.listen(window, 'resize', resized);
    talvWeb.listen(canvas, 'webglcontextlost', function(e) {
      err('talvenhold: the browser took the WebGL context away');
    });
    return 1;
  },

  talv_web_window_close__deps: ['$talvWeb'],
  talv_web_window_close: function() {
    for (var i = 0; i < talvWeb.listeners.length; ++i) {
      var l = talvWeb.listeners[i];
      l[0].removeEventListener(l[1], l[2]);
    }
    talvWeb.listeners = [];
    // A lock's late answer is no longer this run's. Full screen the page
    // leaves after the run (the end, a window that was not full screen)
    // takes its line with it.
    ++talvWeb.fullscreenAsked;
    if (document.fullscreenElement) document.addEventListener('fullscreenchange', talvWeb.leftFullscreen, { once: true });
    else talvWeb.leftFullscreen();
    if (talvWeb.observer) talvWeb.observer.disconnect();
    talvWeb.observer = null;
    talvWeb.events = [];
  },

  talv_web_window_show: function(shown) {
    Module['canvas'].style.visibility = shown ? 'visible' : 'hidden';
  },

  talv_web_window_focus: function() {
    Module['canvas'].focus();
  },

  talv_web_set_title: function(title) {
    document.title = UTF8ToString(title);
  },

  talv_web_show_cursor__deps: ['$talvWeb'],
  talv_web_show_cursor: function(shown) {
    talvWeb.cursorHidden = !shown;
    talvWeb.showCursor();
  },

  talv_web_drawable: function(width, height) {
    var canvas = Module['canvas'];
    HEAP32[width >> 2] = canvas ? canvas.width : 0;
    HEAP32[height >> 2] = canvas ? canvas.height : 0;
  },

  // The next event for the window, 0 when none waits. record: kind (1 a
  // key, 2 a new drawable size), virtual key, down, Alt held.
  talv_web_next_event__deps: ['$talvWeb'],
  talv_web_next_event: function(record) {
    var e = talvWeb.events.shift();
    if (!e) return 0;
    var r = record >> 2;
    HEAP32[r] = e.kind;
    HEAP32[r + 1] = e.vk || 0;
    HEAP32[r + 2] = e.down || 0;
    HEAP32[r + 3] = e.alt || 0;
    return 1;
  },

  // Full screen on or off, answered once the browser has carried the switch
  // out (1) or refused it (0); 2 where the browser has no full screen at
  // all (every browser on an iPhone): the page, filling the viewport, is
  // the whole screen there. Asked for long after a viewer's gesture (the
  // browser's leave lasts a few seconds), or in a frame its page does not
  // allow full screen, the browser refuses. A module without Asyncify
  // cannot wait for the answer: refused.
  talv_web_fullscreen__deps: ['$talvWeb'],
  talv_web_fullscreen: function(on) {
    if (typeof document === 'undefined' || typeof Asyncify === 'undefined') return 0;
    if (!talvWeb.fullscreenTarget().requestFullscreen) return on ? 2 : 1;
    talvWeb.endWithMain();
    return Asyncify.handleAsync(function() {
      if (!on) {
        if (!document.fullscreenElement) return Promise.resolve(1);
        return document.exitFullscreen().then(function() {
          talvWeb.leftFullscreen();
          return 1;
        }, function() { return 0; });
      }
      var target = talvWeb.fullscreenTarget();
      if (document.fullscreenElement === target) return Promise.resolve(1);
      return target.requestFullscreen({ navigationUI: 'hide' }).then(function() {
        talvWeb.enteredFullscreen();
        return 1;
      }, function() { return 0; });
    });
  },

  // The swap: the frame drawn so far is shown when the program's code
  // returns to the browser, which resumes it at the next animation frame.
  talv_web_wait_frame__deps: ['$talvWeb'],
  // shown: 1 at a swap (the frame drawn so far is shown), 0 for the swap
  // pace's wait for a later frame.
  // Module.talvShown counts the frames shown, Module.talvWorkMs adds up the time
  // the program spent on them (from one frame's resumption to the next
  // wait) and Module.talvWaitMs the time it waited, for measuring.
  // A module linked without Asyncify (only ever to measure what it costs)
  // cannot wait: it goes on at once.
  talv_web_wait_frame: function(shown) {
    if (typeof Asyncify === 'undefined') {
      if (shown) Module['talvShown'] = (Module['talvShown'] || 0) + 1;
      return;
    }
    // Resuming, the compiler calls this again to hand back its result: the
    // frame was counted when the wait began.
    if (Asyncify.state !== Asyncify.State.Rewinding) {
      var now = performance.now();
      if (talvWeb.resumedAt !== undefined) Module['talvWorkMs'] = (Module['talvWorkMs'] || 0) + now - talvWeb.resumedAt;
      if (shown) Module['talvShown'] = (Module['talvShown'] || 0) + 1;
      talvWeb.endWithMain();
    }
    return Asyncify.handleSleep(function(wakeUp) {
      requestAnimationFrame(function() {
        talvWeb.resumedAt = performance.now();
        Module['talvWaitMs'] = (Module['talvWaitMs'] || 0) + talvWeb.resumedAt - now;
        wakeUp();
      });
    });
  },

  // The WebGL context was refused: the page names it in its error line.
  talv_web_context_refused: function() {
    Module['talvRefused'] = 'WebGL';
  },

  // A message box as a dialog on the page: the caption, the text (its line
  // breaks kept) and OK, or No and Yes. The answer: 1 OK, 6 Yes, 7 No, -1
  // closed without a button (Escape), -2 not shown (no page).
  talv_web_box__deps: ['$talvWeb'],
  talv_web_box: function(text, caption, flags) {
    if (typeof document === 'undefined' || !document.body || typeof Asyncify === 'undefined') return -2;
    var textString = UTF8ToString(text), captionString = UTF8ToString(caption);
    talvWeb.endWithMain();
    return Asyncify.handleAsync(function() {
      return new Promise(function(resolve) {
        var dialog = document.createElement('dialog');
        dialog.className = 'talv-box';
        dialog.dataset.flags = String(flags);
        var heading = document.createElement('h2');
        heading.textContent = captionString;
        var body = document.createElement('p');
        body.textContent = textString;
        var buttons = document.createElement('form');
        buttons.method = 'dialog';
        var yesNo = (flags & 0x0f) === 0x04;
        var answers = yesNo ? [['No', 7], ['Yes', 6]] : [['OK', 1]];
        answers.forEach(function(a) {
          var button = document.createElement('button');
          button.type = 'submit';
          button.value = String(a[1]);
          button.textContent = a[0];
          buttons.appendChild(button);
        });
        dialog.append(heading, body, buttons);
        document.body.appendChild(dialog);
        talvWeb.boxOpen = true;
        talvWeb.releaseAll();
        Module['talvBox'] = { caption: captionString, text: textString };
        dialog.addEventListener('close', function() {
          talvWeb.boxOpen = false;
          dialog.remove();
          var answer = Number(dialog.returnValue);
          resolve(answer > 0 ? answer : -1);
        });
        dialog.showModal();
        // The answer a key's Enter gives: Yes, or OK.
        buttons.lastChild.focus();
      });
    });
  },
});
