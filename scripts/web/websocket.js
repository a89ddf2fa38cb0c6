// websocket.js - the smallest WebSocket client the browser drivers need:
// text messages both ways over one loopback connection (RFC 6455), for
// Firefox's WebDriver BiDi, which speaks nothing else.
//
// connect(url) resolves to { send(text), onMessage(callback), onClose(callback),
// close() }. Frames the client sends are masked, as the protocol asks of a
// client; frames it gets may be fragmented; pings are answered. Not here:
// TLS, extensions (no compression is offered), binary messages (refused).
// Depends on node's http and crypto only.
'use strict';

const crypto = require('crypto');
const http = require('http');

const Op = { continuation: 0, text: 1, binary: 2, close: 8, ping: 9, pong: 10 };
const GUID = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';  // the protocol's own, for the accept key

function frame(opcode, payload) {
  const mask = crypto.randomBytes(4);
  const length = payload.length;
  const head = length < 126 ? Buffer.from([0x80 | opcode, 0x80 | length])
    : length < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, length >> 8, length & 0xff])
      : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), (() => {
        const b = Buffer.alloc(8);
        b.writeBigUInt64BE(BigInt(length));
        return b;
      })()]);
  const body = Buffer.from(payload);
  for (let i = 0; i < body.length; ++i) body[i] ^= mask[i & 3];
  return Buffer.concat([head, mask, body]);
}

function connect(url) {
  const key = crypto.randomBytes(16).toString('base64');
  return new Promise((resolve, reject) => {
    const request = http.request(url.replace(/^ws:/, 'http:'), {
      headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': key },
    });
    request.on('error', reject);
    request.on('response', (response) => reject(new Error(`${url}: the server answered ${response.statusCode}, no upgrade`)));
    request.on('upgrade', (response, socket, head) => {
      const expected = crypto.createHash('sha1').update(key + GUID).digest('base64');
      if (response.headers['sec-websocket-accept'] !== expected) {
        socket.destroy();
        reject(new Error(`${url}: the server's accept key is wrong`));
        return;
      }
      socket.setNoDelay(true);
      const messageListeners = [];
      const closeListeners = [];
      let buffered = head;
      let pieces = [];  // a fragmented message's parts so far
      let closed = false;
      const closeOnce = () => {
        if (closed) return;
        closed = true;
        for (const l of closeListeners) l();
      };
      socket.on('data', (chunk) => {
        buffered = Buffer.concat([buffered, chunk]);
        for (;;) {
          if (buffered.length < 2) return;
          const fin = (buffered[0] & 0x80) !== 0;
          const opcode = buffered[0] & 0x0f;
          let length = buffered[1] & 0x7f;
          let at = 2;
          if (length === 126) {
            if (buffered.length < 4) return;
            length = buffered.readUInt16BE(2);
            at = 4;
          } else if (length === 127) {
            if (buffered.length < 10) return;
            length = Number(buffered.readBigUInt64BE(2));
            at = 10;
          }
          if (buffered[1] & 0x80) at += 4;  // a server never masks; skipped if one did
          if (buffered.length < at + length) return;
          const payload = buffered.subarray(at, at + length);
          buffered = buffered.subarray(at + length);
          if (opcode === Op.ping) socket.write(frame(Op.pong, payload));
          else if (opcode === Op.close) {
            socket.end();
            closeOnce();
          } else if (opcode === Op.text || opcode === Op.continuation) {
            pieces.push(Buffer.from(payload));
            if (fin) {
              const text = Buffer.concat(pieces).toString('utf8');
              pieces = [];
              for (const l of messageListeners) l(text);
            }
          } else if (opcode === Op.binary) {
            socket.destroy(new Error('a binary message, which no driver here takes'));
          }
        }
      });
      socket.on('close', closeOnce);
      socket.on('error', closeOnce);
      resolve({
        send: (text) => {
          if (!closed) socket.write(frame(Op.text, Buffer.from(text, 'utf8')));
        },
        onMessage: (callback) => messageListeners.push(callback),
        onClose: (callback) => closeListeners.push(callback),
        close: () => {
          if (!closed) socket.end(frame(Op.close, Buffer.alloc(0)));
        },
      });
    });
    request.end();
  });
}

module.exports = { connect };
