// The page around the reader (vzine.js, vzine.wasm): gets the issue's files
// into the virtual file system, starts the program in /issue, and is its
// host: the canvas, the keys and mouse, the audio worklet, the files it
// writes offered as downloads, and a status line that says what is wrong.
'use strict';

const statusLine = document.getElementById('status');
const canvas = document.getElementById('canvas');
const screenBox = document.getElementById('screen');
const startButton = document.getElementById('start');
const downloads = document.getElementById('downloads');
const context2d = canvas.getContext('2d');
const query = new URLSearchParams(location.search);

const notes = { main: 'Loading the reader…', address: '', reader: '', audio: '' };
let problem = false;
function showStatus() {
  statusLine.textContent = [notes.main, notes.address, notes.reader, notes.audio]
      .filter(Boolean).join(' ');
  statusLine.classList.toggle('problem', problem || notes.address !== '');
}
function say(text, isProblem = false) {
  notes.main = text;
  problem = isProblem;
  showStatus();
}

// ---- The screen -----------------------------------------------------------

let frameWidth = 640;
let frameHeight = 480;
let image = null;

// The frame's size on the page: the shape of a 4:3 monitor (200- and
// 400-line modes stretched), the largest whole scale that fits, else fitted.
function placeCanvas() {
  const shownW = frameWidth;
  const shownH = (frameHeight === 200 || frameHeight === 400) ? frameWidth * 3 / 4 : frameHeight;
  const outW = screenBox.clientWidth;
  const outH = screenBox.clientHeight;
  const dpr = window.devicePixelRatio || 1;
  let scale = Math.floor(Math.min(outW * dpr / shownW, outH * dpr / shownH));
  let w, h;
  if (scale >= 1) {
    w = shownW * scale / dpr;
    h = shownH * scale / dpr;
  } else {
    scale = Math.min(outW / shownW, outH / shownH);
    w = shownW * scale;
    h = shownH * scale;
  }
  canvas.style.width = w + 'px';
  canvas.style.height = h + 'px';
  placeTextLayer();
}
window.addEventListener('resize', placeCanvas);
document.addEventListener('fullscreenchange', placeCanvas);

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else screenBox.requestFullscreen().catch(() => say('The browser refused full screen.', true));
}
document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

// ---- The text layer ---------------------------------------------------------

// The shown page's text over the canvas, invisible but selectable, at its
// glyphs' places (as PDF viewers do): the reader says what it draws
// (Module.vzHost.text), line by line, and clears it with the page. Find in
// page finds it, a selection copies it, a screen reader reads it. Each
// character takes its 8-pixel cell: a monospace face spaced to 8 pixels,
// and the wider justified spaces as gaps between runs of cells. The layer
// lets the pointer through to the canvas, but for Shift held down, which
// selects text.
const textLayer = document.getElementById('text-layer');
// The face's size that makes a glyph's box 16 pixels high, and the spacing
// that makes its advance 8, measured once.
let cellSpacing = null;
function spacing() {
  if (cellSpacing === null) {
    const probe = document.createElement('span');
    probe.textContent = 'M'.repeat(20);
    textLayer.appendChild(probe);
    const scale = layerScale();
    const high = probe.getBoundingClientRect().height / scale.y;
    textLayer.style.fontSize = (16 * 16 / high) + 'px';
    cellSpacing = 8 - probe.getBoundingClientRect().width / 20 / scale.x;
    probe.remove();
  }
  return cellSpacing;
}
function layerScale() {
  const r = canvas.getBoundingClientRect();
  return { x: r.width / frameWidth || 1, y: r.height / frameHeight || 1 };
}
function placeTextLayer() {
  const scale = layerScale();
  textLayer.style.left = canvas.offsetLeft + 'px';
  textLayer.style.top = canvas.offsetTop + 'px';
  textLayer.style.width = frameWidth + 'px';
  textLayer.style.height = frameHeight + 'px';
  textLayer.style.transform = 'scale(' + scale.x + ',' + scale.y + ')';
}
function showText(line) {
  if (line === null) {
    textLayer.replaceChildren();
    return;
  }
  const chars = Array.from(line.text);
  const div = document.createElement('div');
  div.dataset.y = line.y;
  div.style.top = line.y + 'px';
  div.style.letterSpacing = spacing() + 'px';
  let end = 0;  // the pixel after the last run
  for (let i = 0; i < chars.length;) {
    let j = i + 1;
    while (j < chars.length && line.xs[j] === line.xs[j - 1] + 8) j++;
    const run = document.createElement('span');
    run.textContent = chars.slice(i, j).join('');
    run.style.marginLeft = (line.xs[i] - end) + 'px';
    div.appendChild(run);
    end = line.xs[j - 1] + 8;
    i = j;
  }
  // Absolutely placed lines copy as one line without it.
  div.append('\n');
  // Lines in the order of their rows, one for each row.
  let before = null;
  for (const other of [...textLayer.children]) {
    const y = Number(other.dataset.y);
    if (y === line.y) other.remove();
    else if (y > line.y && before === null) before = other;
  }
  textLayer.insertBefore(div, before);
}
const selecting = (e) => textLayer.classList.toggle('selecting', e.shiftKey);
window.addEventListener('keydown', selecting);
window.addEventListener('keyup', selecting);

// A frame is drawn at most once per animation frame; a tab in the
// background gets none, so it draws nothing.
let frameDue = true;
function onAnimationFrame() {
  frameDue = true;
  requestAnimationFrame(onAnimationFrame);
}
requestAnimationFrame(onAnimationFrame);

let firstFrameMs = null;
const shots = {};

// What the reader has printed since it last showed a graphics frame: when
// it ends with lines there, they are why (a damaged issue, no VESA BIOS),
// as the native reader leaves them in the terminal. A text mode shows as a
// black 640 x 400 frame.
const lastWords = [];
// The machine's own report at the end of an input script is no word of the
// reader's.
const scriptEnd = /^(input script ended|machine time [0-9.]+ s)$/;
function heard(text) {
  if (scriptEnd.test(text)) return;
  lastWords.push(text);
  if (lastWords.length > 12) lastWords.shift();
}

function draw(rgba, width, height) {
  if (width !== 640 || height !== 400) lastWords.length = 0;
  if (width !== frameWidth || height !== frameHeight || !image) {
    frameWidth = width;
    frameHeight = height;
    canvas.width = width;
    canvas.height = height;
    image = context2d.createImageData(width, height);
    placeCanvas();
  }
  image.data.set(rgba);
  context2d.putImageData(image, 0, 0);
  frameDue = false;
  if (firstFrameMs === null) firstFrameMs = performance.now();
}

// ---- Keys and mouse ---------------------------------------------------------

// DOM key values to the key names of the window and the input scripts.
const keyNames = {
  Enter: 'enter', Escape: 'esc', Tab: 'tab', Backspace: 'backspace', ' ': 'space',
  ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right',
  PageUp: 'pgup', PageDown: 'pgdn', Home: 'home', End: 'end', Insert: 'ins', Delete: 'del',
};
for (let i = 1; i <= 12; i++) keyNames['F' + i] = 'f' + i;

const events = [];
let running = false;

function keyName(e) {
  if (e.ctrlKey || e.metaKey) return null;
  if (keyNames[e.key]) return keyNames[e.key];
  if (e.key.length === 1 && e.key >= ' ' && e.key <= '~' && !e.altKey) return e.key;
  return null;
}

window.addEventListener('keydown', (e) => {
  if (e.key === 'Enter' && e.altKey) {
    e.preventDefault();
    if (!e.repeat) toggleFullScreen();
    return;
  }
  if (!running) return;
  const name = keyName(e);
  if (name === null) return;
  e.preventDefault();
  events.push({ kind: 1, name });
});

// The pointer in frame pixels: from the page position while free, from
// relative motion while the canvas holds it (pointer lock).
let pointerX = 0;
let pointerY = 0;
function queueMove() {
  events.push({ kind: 2, a: Math.floor(pointerX), b: Math.floor(pointerY) });
}
canvas.addEventListener('mousemove', (e) => {
  if (!running) return;  // nobody takes them before the start or after the end
  const r = canvas.getBoundingClientRect();
  if (document.pointerLockElement === canvas) {
    pointerX += e.movementX * frameWidth / r.width;
    pointerY += e.movementY * frameHeight / r.height;
  } else {
    pointerX = (e.clientX - r.left) * frameWidth / r.width;
    pointerY = (e.clientY - r.top) * frameHeight / r.height;
  }
  pointerX = Math.min(Math.max(pointerX, 0), frameWidth - 1);
  pointerY = Math.min(Math.max(pointerY, 0), frameHeight - 1);
  queueMove();
});
function mouseButton(e, down) {
  if (!running || (e.button !== 0 && e.button !== 2)) return;
  e.preventDefault();
  events.push({ kind: 3, a: e.button === 2 ? 1 : 0, b: down ? 1 : 0 });
}
canvas.addEventListener('mousedown', (e) => {
  if (running && document.pointerLockElement !== canvas && canvas.requestPointerLock) {
    canvas.requestPointerLock();
  }
  mouseButton(e, true);
});
canvas.addEventListener('mouseup', (e) => mouseButton(e, false));
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
window.addEventListener('blur', () => events.push({ kind: 4 }));

// ---- Audio ------------------------------------------------------------------

let audioContext = null;
let audioNode = null;
let audioPending = [];  // blocks made before the worklet was ready
let audioUnderruns = 0;
let audioPlayed = 0;  // frames of the mix the worklet has played
const capture = query.get('capture') === '1';
let captureResolve = null;

async function startAudio() {
  if (!window.AudioContext || !window.AudioWorkletNode) {
    notes.audio = 'This browser has no AudioWorklet: the music is not played.';
    showStatus();
    return;
  }
  try {
    audioContext = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
    await audioContext.audioWorklet.addModule('audio-worklet.js');
    audioNode = new AudioWorkletNode(audioContext, 'vzine-mix', {
      outputChannelCount: [2],
      processorOptions: { leadFrames: 2400, capture },
    });
    audioNode.connect(audioContext.destination);
    audioNode.port.onmessage = (e) => {
      if (e.data.kind === 'status') {
        audioUnderruns = e.data.underruns;
        audioPlayed = e.data.played;
      }
      if (e.data.kind === 'capture' && captureResolve) captureResolve(e.data.frames);
    };
    for (const frames of audioPending) postFrames(frames);
    audioPending = [];
    setInterval(() => audioNode.port.postMessage({ kind: 'status' }), 1000);
  } catch (err) {
    notes.audio = 'The sound cannot start (' + err.message + '): the music is not played.';
    showStatus();
    return;
  }
  watchAudioState();
}

// Browsers hold the sound back until the user clicks or types on the page.
function watchAudioState() {
  const update = () => {
    notes.audio = audioContext.state === 'running' ? ''
        : 'The browser holds the sound back: click the page or press a key to hear the music.';
    showStatus();
  };
  audioContext.onstatechange = update;
  update();
  const resume = () => { if (audioContext.state !== 'running') audioContext.resume(); };
  window.addEventListener('pointerdown', resume);
  window.addEventListener('keydown', resume);
}

function postFrames(frames) {
  audioNode.port.postMessage({ kind: 'frames', frames }, [frames.buffer]);
}

function audio(frames) {
  if (audioNode) postFrames(frames);
  else if (capture || audioPending.length < 50) audioPending.push(frames);
}

// What the worklet received, for the page's tests.
window.vzAudioCapture = () => new Promise((resolve) => {
  captureResolve = resolve;
  audioNode.port.postMessage({ kind: 'dump' });
});

// ---- Files the reader writes --------------------------------------------------

const written = ['velozine.exp', 'printer.txt'];
const offered = {};
function offerDownloads() {
  for (const name of written) {
    const path = '/issue/' + name;
    let size = -1;
    try { size = FS.stat(path).size; } catch (e) { continue; }
    if (offered[name] && offered[name].size === size) continue;
    const data = FS.readFile(path);
    const link = offered[name] ? offered[name].link : document.createElement('a');
    if (offered[name]) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    link.download = name;
    link.textContent = 'Download ' + name + ' (' + size + ' bytes)';
    if (!offered[name]) downloads.appendChild(link);
    offered[name] = { size, link };
  }
}

// ---- The issue's files ----------------------------------------------------------

const issueKey = 'VZINE.CMP';

function hasIssue(names) {
  return names.some((n) => n.toUpperCase() === issueKey);
}

// A server that sends nothing for this long (?wait=SECONDS, 30 by default)
// does not answer: the page says so instead of waiting out the browser's own
// limit of minutes. Timers take at most 2^31 - 1 ms (a longer one fires at
// once), so the patience lies between a second and a day; other values are
// brought into that range, or refused, with a note.
const patienceMs = (() => {
  const given = query.get('wait');
  if (given === null) return 30000;
  const seconds = Number(given);
  const addressNote = (text) => { notes.address = text; };
  if (given.trim() === '' || Number.isNaN(seconds)) {
    addressNote('wait=' + given + ' is no number of seconds: waiting 30 s.');
    return 30000;
  }
  if (seconds < 1) {
    addressNote('wait=' + given + ' is less than a second: waiting 1 s.');
    return 1000;
  }
  if (seconds > 86400) {
    addressNote('wait=' + given + ' is more than a day: waiting 86400 s (a day).');
    return 86400000;
  }
  return Math.round(seconds * 1000);
})();
showStatus();

// One file of an issue. Read as it arrives, so that a connection that breaks
// off or falls silent says how far it came (the browser's own error names no
// figures).
async function fetchFile(url, init = {}) {
  const abort = new AbortController();
  let timer = 0;
  const patience = () => {
    clearTimeout(timer);
    timer = setTimeout(() => abort.abort(), patienceMs);
  };
  const silence = 'nothing came for ' + patienceMs / 1000 + ' s';
  patience();
  try {
    let r;
    try {
      r = await fetch(url, { ...init, signal: abort.signal });
    } catch (err) {
      throw new Error(abort.signal.aborted ? 'no answer in ' + patienceMs / 1000 + ' s' :
                                             err.message);
    }
    if (!r.ok) throw new Error('HTTP ' + r.status);
    // The declared length counts the bytes on the wire, which are not the
    // file's when the server compresses them.
    const declared = r.headers.get('Content-Encoding') ? 0 :
                                                         Number(r.headers.get('Content-Length'));
    const parts = [];
    let got = 0;
    const reader = r.body.getReader();
    for (;;) {
      patience();
      let chunk;
      try {
        chunk = await reader.read();
      } catch (err) {
        throw new Error('cut off at ' + got + (declared ? ' of ' + declared : '') + ' bytes (' +
                        (abort.signal.aborted ? silence : err.message) + ')');
      }
      if (chunk.done) break;
      parts.push(chunk.value);
      got += chunk.value.length;
    }
    if (declared && got !== declared) {
      throw new Error('cut off at ' + got + ' of ' + declared + ' bytes');
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  } finally {
    clearTimeout(timer);
  }
}

// ?issue=path/: path/files.txt lists the issue's files, one a line.
async function fetchIssue(base) {
  if (!base.endsWith('/')) base += '/';
  let listing;
  try {
    listing = new TextDecoder().decode(await fetchFile(base + 'files.txt', { cache: 'no-cache' }));
  } catch (err) {
    throw new Error('The issue at ' + base + ' does not answer (' + base + 'files.txt: ' +
                    err.message + ').');
  }
  const names = listing.split(/\r?\n/).map((s) => s.trim()).filter((s) => s && !s.startsWith('#'));
  if (!hasIssue(names)) {
    throw new Error(base + 'files.txt lists no ' + issueKey + ': that is not an issue.');
  }
  const files = {};
  const failed = [];
  let done = 0;
  await Promise.all(names.map(async (name) => {
    try {
      files[name] = await fetchFile(base + name);
    } catch (err) {
      failed.push(name + ': ' + err.message);
    }
    say('Loading the issue: ' + (++done) + ' of ' + names.length + ' files…');
  }));
  if (failed.length) {
    throw new Error('The issue at ' + base + ' arrived in part: ' + failed.length + ' of ' +
                    names.length + ' files are missing (' + failed.join('; ') + ').');
  }
  return files;
}

// A zip of an issue: its stored and deflated members (the browser's own
// DecompressionStream inflates), from the folder that holds VZINE.CMP.
async function unzipIssue(bytes, what) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 65557); at--) {
    if (view.getUint32(at, true) === 0x06054b50) { end = at; break; }
  }
  if (end < 0) throw new Error(what + ' is not a zip file.');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const members = [];
  for (let i = 0; i < count; i++) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) {
      throw new Error(what + ' is damaged: its directory ends early.');
    }
    const nameLength = view.getUint16(at + 28, true);
    members.push({
      method: view.getUint16(at + 10, true),
      size: view.getUint32(at + 20, true),
      local: view.getUint32(at + 42, true),
      name: new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength)),
    });
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  // A member whose path runs through another member's file cannot be
  // unpacked: iss/vzine.ini and iss/vzine.ini/x.
  const fileNames = new Set(members.filter((m) => !m.name.endsWith('/')).map((m) => m.name));
  for (const m of members) {
    const parts = m.name.split('/');
    for (let k = 1; k < parts.length; k++) {
      const folder = parts.slice(0, k).join('/');
      if (fileNames.has(folder)) {
        throw new Error(what + ' is a damaged zip: ' + m.name + ' lies inside ' + folder +
                        ', which is a file.');
      }
    }
  }
  const key = members.find((m) => m.name.split('/').pop().toUpperCase() === issueKey);
  if (!key) throw new Error(what + ' holds no ' + issueKey + ': it is not an issue.');
  const top = key.name.slice(0, key.name.length - issueKey.length);
  const files = {};
  for (const m of members) {
    if (!m.name.startsWith(top) || m.name.endsWith('/')) continue;
    const local = m.local;
    if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50) {
      throw new Error(what + ' is damaged at ' + m.name + '.');
    }
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const data = bytes.subarray(start, start + m.size);
    if (data.length !== m.size) throw new Error(what + ' is cut off in ' + m.name + '.');
    let content;
    if (m.method === 0) {
      content = data;
    } else if (m.method === 8 && typeof DecompressionStream === 'function') {
      const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      content = new Uint8Array(await new Response(stream).arrayBuffer());
    } else {
      throw new Error(what + ': ' + m.name + ' is packed with method ' + m.method +
                      ', which this browser cannot unpack here.');
    }
    files[m.name.slice(top.length)] = content;
  }
  return files;
}

async function fetchZip(url) {
  let bytes;
  try {
    bytes = await fetchFile(url);
  } catch (err) {
    throw new Error('The issue at ' + url + ' does not answer (' + err.message + ').');
  }
  return unzipIssue(bytes, url);
}

// A dropped folder: every file below it, by its path inside the folder.
function readEntry(entry, prefix, files) {
  return new Promise((resolve, reject) => {
    if (entry.isFile) {
      entry.file((file) => file.arrayBuffer().then((b) => {
        files[prefix + entry.name] = new Uint8Array(b);
        resolve();
      }, reject), reject);
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      const all = [];
      const more = () => reader.readEntries((batch) => {
        if (batch.length === 0) {
          Promise.all(all.map((e) => readEntry(e, prefix + entry.name + '/', files)))
              .then(() => resolve(), reject);
        } else {
          all.push(...batch);
          more();
        }
      }, reject);
      more();
    } else {
      resolve();
    }
  });
}

async function droppedIssue(items) {
  const entries = [...items].map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
  if (entries.length === 1 && entries[0].isFile && /\.zip$/i.test(entries[0].name)) {
    const file = await new Promise((resolve, reject) => entries[0].file(resolve, reject));
    return unzipIssue(new Uint8Array(await file.arrayBuffer()), entries[0].name);
  }
  if (entries.length !== 1 || !entries[0].isDirectory) {
    throw new Error('Drop one folder or zip file: an issue\'s (' +
                    (entries.length === 1 ? entries[0].name + ' is a file' :
                     entries.length + ' things were dropped') + ').');
  }
  const files = {};
  await readEntry(entries[0], '', files);
  // Paths inside the dropped folder.
  const top = entries[0].name + '/';
  const inside = {};
  for (const [path, bytes] of Object.entries(files)) inside[path.slice(top.length)] = bytes;
  if (!hasIssue(Object.keys(inside).filter((n) => !n.includes('/')))) {
    throw new Error('The folder ' + entries[0].name + ' holds no ' + issueKey +
                    ': it is not an issue.');
  }
  return inside;
}

// ---- Links into the reader ----------------------------------------------------------

// &open=E or &open=E.A (main entry E, article A of its section, from 1 as the
// menus show them) and &page=N are reached by the reader's own navigation:
// the keys a reader would press (Down to the entry, Enter, Down to the
// article, Enter, PgDn to the page), fed one to each of the reader's input
// turns, as typed keys come.
const navigation = [];
let navigationGiven = false;
function nextEvent() {
  if (events.length) return events.shift();
  if (navigation.length && !navigationGiven) {
    navigationGiven = true;
    return { kind: 1, name: navigation.shift() };
  }
  navigationGiven = false;
  return undefined;
}

// The menus of VZINE.CMP's header: [{ section: [offsets] | null, offset }],
// as far as it reads (the reader says what is wrong with the rest).
function readMenus(bytes) {
  const entryBytes = 71;  // 60 of text, 11 of decimal offset
  const offsetOf = (at) => parseInt(new TextDecoder().decode(bytes.subarray(at + 60, at + 71)), 10);
  if (!bytes || bytes.length < 2 || bytes[0] !== 0) return [];
  const count = bytes[1];
  const main = [];
  let at = 2;
  for (let k = 0; k < count && at + entryBytes <= bytes.length; k++, at += entryBytes) {
    main.push({ offset: offsetOf(at), section: null });
  }
  if (main.length < count || at >= bytes.length) return main;
  const sections = bytes[at++];
  for (let n = 0; n < sections && at + 2 <= bytes.length; n++) {
    const owner = bytes[at];
    const articles = bytes[at + 1];
    at += 2;
    const offsets = [];
    for (let j = 0; j < articles && at + entryBytes <= bytes.length; j++, at += entryBytes) {
      offsets.push(offsetOf(at));
    }
    if (owner >= 1 && owner <= main.length) main[owner - 1].section = offsets;
  }
  return main;
}

// The pages of the article at `offset`: its lines up to the end marker, 29 a page.
function articlePages(bytes, offset) {
  let lines = 0;
  for (let at = offset; at < bytes.length && bytes[at] !== 255; at++) {
    while (at < bytes.length && bytes[at] !== 0) at++;
    if (at < bytes.length) lines++;
  }
  return Math.max(1, Math.ceil(lines / 29));
}

function planLink(files) {
  const open = query.get('open');
  const page = query.get('page');
  if (open === null && page === null) return;
  const complain = (text) => {
    navigation.length = 0;
    notes.address = text;
    showStatus();
  };
  const cmpName = Object.keys(files).find((n) => n.toUpperCase() === issueKey);
  const bytes = files[cmpName];
  const menus = readMenus(bytes);
  const m = /^(\d{1,3})(?:\.(\d{1,3}))?$/.exec(open || '');
  if (!m) {
    complain('The link names no entry (open=' + (open === null ? '' : open) +
             '; open=E or open=E.A): here is the main menu.');
    return;
  }
  const e = Number(m[1]);
  const a = m[2] === undefined ? null : Number(m[2]);
  // The last main entry ends the reader: it is no place to open.
  if (e < 1 || e >= menus.length) {
    complain('The link names main entry ' + e + ', but the main menu has ' +
             Math.max(0, menus.length - 1) + ' entries to open: here is the main menu.');
    return;
  }
  const entry = menus[e - 1];
  let offset = entry.offset;
  for (let k = 1; k < e; k++) navigation.push('down');
  navigation.push('enter');
  if (a !== null) {
    if (!entry.section || a < 1 || a > entry.section.length) {
      complain('The link names article ' + a + ' of main entry ' + e + ', which ' +
               (entry.section ? 'has ' + entry.section.length + ' articles' : 'has no section') +
               ': here is the main menu.');
      return;
    }
    for (let k = 1; k < a; k++) navigation.push('down');
    navigation.push('enter');
    offset = entry.section[a - 1];
  } else if (entry.section && page !== null) {
    complain('The link names a page of main entry ' + e + ', which opens a section: ' +
             'here is the main menu.');
    return;
  }
  if (page === null) return;
  const n = /^\d{1,5}$/.test(page) ? Number(page) : 0;
  const pages = articlePages(bytes, offset);
  if (n < 1 || n > pages) {
    notes.address = 'The link names page ' + page + ', but the article has ' + pages +
                    (pages === 1 ? ' page' : ' pages') + ': here is its first.';
    showStatus();
    return;
  }
  for (let k = 1; k < n; k++) navigation.push('pgdn');
}

// ---- The program ------------------------------------------------------------------

// The machine's time as of the reader's last turn given to the browser, how
// far behind the host it may fall before the rest is skipped, and how far
// ahead of the host it may run.
let clock = null;

window.Module = {
  canvas,
  noInitialRun: true,
  preRun: [],
  // Standard input is no terminal: the reader takes its keys from the page.
  stdin: () => null,
  print: (text) => {
    console.log(text);
    heard(text);
  },
  // The reader's own complaints ("vzine: ...") go to the status line too.
  printErr: (text) => {
    console.warn(text);
    heard(text);
    if (text.startsWith('vzine: ')) {
      notes.reader = text.slice(7);
      showStatus();
    }
  },
  onExit: (code) => { if (!waitingForMain) ended(code); },
  onAbort: (what) => {
    running = false;
    say('The reader stopped on an internal error: ' + what, true);
  },
  vzHost: {
    draw,
    text: (y, text, xs) => showText(y === null ? null : { y, text, xs }),
    shot: (name) => { shots[name] = context2d.getImageData(0, 0, canvas.width, canvas.height); },
    frameDue: () => frameDue,
    nextEvent,
    audio,
    audioUnderruns: () => audioUnderruns,
    clock: (machineMs, catchUpMs, leadMs) => { clock = { machineMs, catchUpMs, leadMs }; },
  },
};

// The program's end. While main waits in a host sleep, its return value
// comes through the ASYNCIFY runtime when it finally returns.
let waitingForMain = false;
function ended(code) {
  if (window.vzExitStatus !== undefined) return;
  running = false;
  window.vzExitStatus = code;
  offerDownloads();
  const words = lastWords.filter((line) => line.trim() !== '');
  if (words.length) {
    const box = document.getElementById('last-words');
    box.textContent = words.join('\n');
    box.hidden = false;
  }
  // 124: the input script given in the address ran out.
  say('The reader has ended' + (code ? ' (exit status ' + code + ')' : '') +
      (words.length ? ', saying what went wrong' : '') + '. Reload the page to read again.',
      (code !== 0 && code !== 124) || words.length > 0);
}

// Writes the issue into /issue before the program's start (its environment
// is read once, when the runtime starts), then runs the reader there.
function run(files) {
  planLink(files);
  Module.preRun.push(() => {
    FS.mkdir('/issue');
    for (const [path, bytes] of Object.entries(files)) {
      const parts = path.split('/');
      let dir = '/issue';
      for (const part of parts.slice(0, -1)) {
        dir += '/' + part;
        try { FS.mkdir(dir); } catch (e) { /* made for an earlier file */ }
      }
      FS.writeFile('/issue/' + path, bytes);
    }
    FS.chdir('/issue');
    ENV.VZ_PRINTER = '/issue/printer.txt';
    // Machine settings from the page's address, as the environment gives them natively.
    for (const [key, value] of query) if (/^VZ_[A-Z0-9_]+$/.test(key)) ENV[key] = value;
  });
  Module.onRuntimeInitialized = () => {
    startButton.hidden = true;
    say('Reading the issue. Keys: arrows and Enter choose, Esc goes back; Alt+Enter: full screen.');
    running = true;
    setInterval(offerDownloads, 1000);
    startAudio();
    canvas.focus();
    waitingForMain = true;
    const status = Module.callMain([]);
    if (typeof Asyncify !== 'undefined' && Asyncify.currData) {
      Asyncify.whenDone().then(ended);
    } else {
      ended(status);
    }
  };
  // The reader's rate converter runs on WebAssembly SIMD: a module whose one
  // function returns a v128 constant is valid only where the browser has it.
  const simdModule = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2,
    1, 0, 10, 22, 1, 20, 0, 253, 12, ...new Array(16).fill(0), 11]);
  if (!WebAssembly.validate(simdModule)) {
    say('This browser has no WebAssembly SIMD, which the reader needs '
        + '(Chrome 91, Firefox 89, Safari 16.4 or later).', true);
    return;
  }
  const script = document.createElement('script');
  script.src = 'vzine.js';
  script.onerror = () => {
    say('vzine.js could not be loaded: the reader is missing from this site.', true);
  };
  document.body.appendChild(script);
}

function fail(err) {
  say(err.message, true);
}

let started = false;
async function startWith(getFiles) {
  if (started) {
    say('A reader is already running: reload the page to read another issue.', true);
    return;
  }
  started = true;
  try {
    const files = await getFiles();
    say('Starting the reader…');
    run(files);
  } catch (err) {
    started = false;
    fail(err);
  }
}

screenBox.addEventListener('dragover', (e) => {
  e.preventDefault();
  screenBox.classList.add('dropping');
});
screenBox.addEventListener('dragleave', () => screenBox.classList.remove('dropping'));
screenBox.addEventListener('drop', (e) => {
  e.preventDefault();
  screenBox.classList.remove('dropping');
  const items = e.dataTransfer.items;
  startWith(() => droppedIssue(items));
});

const issueParam = query.get('issue');
if (issueParam !== null) {
  startWith(() => (/\.zip$/i.test(issueParam) ? fetchZip(issueParam) : fetchIssue(issueParam)));
} else {
  say('Drop the folder of an issue (or its zip file) here, or read the demo issue.');
  startButton.hidden = false;
  startButton.addEventListener('click', () => startWith(() => fetchIssue('demo/')));
}
placeCanvas();

// The page's own figures, for the benchmark.
window.vzFirstFrameMs = () => firstFrameMs;
window.vzShot = (name) => shots[name] || null;
window.vzClock = () => clock;

