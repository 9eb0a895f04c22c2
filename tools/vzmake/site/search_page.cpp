#include "tools/vzmake/site/search_page.h"

namespace vzmake::site {

std::string SearchPage() {
  return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Search</title>
<style>
html{background:#000;color:#ddd;font:16px/1.4 sans-serif}
body{margin:0 auto;max-width:60em;padding:0 1em}
h1{font-size:1.6em;margin:.6em 0}
form{display:flex;flex-wrap:wrap;gap:.5em;align-items:center}
input{font:inherit;flex:1;min-width:12em}
button{font:inherit}
#results{padding-left:1.5em}
#results li{margin:0 0 1em}
#results h2{font-size:1.1em;margin:0}
.where{color:#aaa;margin:0}
.snippet{margin:.2em 0;white-space:pre-wrap;font-family:monospace}
mark{background:#ff6;color:#000}
a{color:#9cf}
a:focus{outline:2px solid #ff6;outline-offset:2px}
</style>
</head>
<body>
<header>
<nav aria-label="Site"><a href="index.html">All issues</a></nav>
<h1>Search</h1>
<form role="search" action="search.html" method="get">
<label for="q">Words</label>
<input id="q" name="q" type="search" autofocus>
<button type="submit">Search</button>
</form>
</header>
<main>
<p id="note" role="status" aria-live="polite">Type words to find the articles that hold them all; "quoted words" match in that order.</p>
<ol id="results"></ol>
<button id="more" type="button" hidden>More results</button>
</main>
<script src="search.js"></script>
</body>
</html>
)";
}

std::string SearchScript() {
  return R"JS(// Search over the site's index (search/): the shards of the query's terms,
// then the article table and the text of the results shown. Nothing typed
// is ever read as markup: results are built as text nodes.
'use strict';

const input = document.getElementById('q');
const note = document.getElementById('note');
const results = document.getElementById('results');
const more = document.getElementById('more');

const MAX_CHARS = 1000;  // of a query
const MAX_WORDS = 16;
const SHOWN = 20;        // results a page
const PAGE_LINES = 29;   // lines of a page in the reader

const loaded = [];       // the index files this query loaded (for the figures)
const cache = new Map();
function load(path) {
  if (!cache.has(path)) {
    cache.set(path, fetch(path).then((r) => {
      if (!r.ok) throw new Error(path + ': HTTP ' + r.status);
      loaded.push(path);
      return r.json();
    }));
  }
  return cache.get(path);
}

let meta = null;

// A word folded as the index folds it: the code page's letters by its
// table, any other letter without its accents, in lower case.
function fold(word) {
  let out = '';
  for (const c of word) {
    const f = meta.fold[c];
    out += f !== undefined ? f : c.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
  }
  return out;
}
const WORD = /[\p{L}\p{Nd}]+/gu;
function words(text) {
  return (text.normalize('NFC').match(WORD) || []).map(fold).filter(Boolean);
}

// Phrases of the query: each quoted run, each word outside quotes.
function parse(text) {
  const phrases = [];
  const parts = text.split('"');
  parts.forEach((part, i) => {
    const found = words(part);
    if (i % 2 === 1) { if (found.length) phrases.push(found); }
    else for (const w of found) phrases.push([w]);
  });
  return phrases;
}

function hash(term) {
  let h = 2166136261;
  for (const b of new TextEncoder().encode(term)) h = Math.imul(h ^ b, 16777619) >>> 0;
  return h;
}

// A term's postings: Map(doc -> sorted positions).
async function postings(term) {
  const shard = (hash(term) % meta.shards).toString(16).padStart(3, '0');
  const table = await load('search/i/' + shard + '.json');
  const list = new Map();
  const coded = Object.prototype.hasOwnProperty.call(table, term) ? table[term] : [];
  let doc = 0;
  for (let i = 0; i < coded.length;) {
    doc += coded[i++];
    const n = coded[i++];
    const at = new Array(n);
    let p = 0;
    for (let k = 0; k < n; k++) at[k] = (p += coded[i++]);
    list.set(doc, at);
  }
  return list;
}

// Where the phrase starts in each article that holds it.
function phraseStarts(lists) {
  const out = new Map();
  for (const [doc, first] of lists[0]) {
    const rest = lists.slice(1).map((l) => l.get(doc));
    if (rest.some((r) => !r)) continue;
    const sets = rest.map((r) => new Set(r));
    const starts = first.filter((p) => sets.every((s, i) => s.has(p + i + 1)));
    if (starts.length) out.set(doc, starts);
  }
  return out;
}

async function search(phrases) {
  const terms = [...new Set(phrases.flat())];
  const lists = new Map();
  await Promise.all(terms.map(async (t) => lists.set(t, await postings(t))));
  const perPhrase = phrases.map((p) => phraseStarts(p.map((w) => lists.get(w))));
  perPhrase.sort((a, b) => a.size - b.size);
  const found = [];
  for (const [doc, starts] of perPhrase[0]) {
    let score = 0;
    let first = starts[0];
    let all = true;
    for (const matches of perPhrase) {
      const s = matches.get(doc);
      if (!s) { all = false; break; }
      score += (1 + Math.log(s.length)) * Math.log(1 + meta.docs / matches.size);
      first = Math.min(first, s[0]);
    }
    if (all) found.push({ doc, score, first });
  }
  found.sort((a, b) => b.score - a.score || a.doc - b.doc);
  return found;
}

function text(tag, content, className) {
  const e = document.createElement(tag);
  if (content !== undefined) e.textContent = content;
  if (className) e.className = className;
  return e;
}

// A line with the query's words marked.
function marked(line, terms) {
  const p = document.createDocumentFragment();
  let at = 0;
  for (const m of line.matchAll(WORD)) {
    if (!terms.has(fold(m[0].normalize('NFC')))) continue;
    p.append(line.slice(at, m.index), text('mark', m[0]));
    at = m.index + m[0].length;
  }
  p.append(line.slice(at));
  return p;
}

async function show(hit, terms) {
  const [chunk, body] = await Promise.all([
    load('search/d/' + Math.floor(hit.doc / meta.chunk) + '.json'),
    load('search/t/' + hit.doc + '.json')]);
  const [issue, section, title, html, open] = chunk[hit.doc % meta.chunk];
  const [issueTitle, folder] = meta.issues[issue];
  let line = 0;
  while (line + 1 < body.w.length && body.w[line + 1] <= hit.first) line++;
  const li = document.createElement('li');
  const h = text('h2');
  const a = text('a', title || '(untitled)');
  a.href = html + '#l' + (line + 1);
  h.append(a);
  li.append(h, text('p', issueTitle + (section ? ' · ' + section : ''), 'where'));
  const snippet = text('p', undefined, 'snippet');
  for (const k of [line, line + 1]) {
    if (k >= body.l.length || !body.l[k].trim()) continue;
    if (snippet.childNodes.length) snippet.append('\n');
    snippet.append(marked(body.l[k], terms));
  }
  li.append(snippet);
  const page = Math.floor(line / PAGE_LINES) + 1;
  const read = text('a', 'Open it in the reader' + (page > 1 ? ' at page ' + page : ''));
  read.href = 'reader/index.html?issue=../' + encodeURIComponent(folder) + '/issue/&open=' +
      open + (page > 1 ? '&page=' + page : '');
  const p = text('p');
  p.append(read);
  li.append(p);
  return li;
}

async function run() {
  const params = new URLSearchParams(location.search);
  let query = params.get('q') || '';
  const started = performance.now();
  const notes = [];
  if (query.length > MAX_CHARS) {
    query = query.slice(0, MAX_CHARS);
    notes.push('Only the first ' + MAX_CHARS + ' characters are searched.');
  }
  input.value = query;
  if (!query.trim()) return;
  meta = await load('search/meta.json');
  let phrases = parse(query);
  if (!phrases.length) {
    note.textContent = 'Nothing to search for: type words (letters or digits).';
    window.vzSearch = { ms: performance.now() - started, files: loaded.slice(), count: 0 };
    return;
  }
  if (phrases.flat().length > MAX_WORDS) {
    const kept = [];
    let n = 0;
    for (const p of phrases) if ((n += p.length) <= MAX_WORDS) kept.push(p);
    phrases = kept.length ? kept : [phrases[0].slice(0, MAX_WORDS)];
    notes.push('Only the first ' + MAX_WORDS + ' words are searched.');
  }
  const found = await search(phrases);
  const terms = new Set(phrases.flat());
  const shownWords = phrases.map((p) => (p.length > 1 ? '"' + p.join(' ') + '"' : p[0])).join(' ');
  note.textContent = (found.length ? found.length + (found.length === 1 ? ' article holds ' :
      ' articles hold ') : 'No article holds ') + shownWords + '. ' + notes.join(' ');
  let next = 0;
  const page = async () => {
    const items = await Promise.all(found.slice(next, next + SHOWN).map((h) => show(h, terms)));
    results.append(...items);
    next += items.length;
    more.hidden = next >= found.length;
  };
  more.onclick = () => page().then(() => results.children[next - SHOWN]?.querySelector('a')?.focus());
  await page();
  window.vzSearch = { ms: performance.now() - started, files: loaded.slice(), count: found.length };
}

// Up and Down move between the results' titles.
document.addEventListener('keydown', (e) => {
  if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
  const links = [...results.querySelectorAll('h2 a')];
  if (!links.length) return;
  const at = links.indexOf(document.activeElement);
  if (at < 0 && document.activeElement === input && e.key === 'ArrowUp') return;
  const to = at < 0 ? 0 : Math.max(0, Math.min(links.length - 1, at + (e.key === 'ArrowDown' ? 1 : -1)));
  links[to].focus();
  e.preventDefault();
});

run().catch((err) => {
  note.textContent = 'The search failed: ' + err.message;
  window.vzSearch = { error: err.message };
});
)JS";
}

}  // namespace vzmake::site
