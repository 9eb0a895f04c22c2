/*
 * Produces the search page and its script as text: a static HTML form, and JavaScript that answers
 * a query in the browser from JSON files under search/. SearchPage writes the index's figures into
 * data attributes of the result list, and the script reads them back to work out which files to
 * load. Submitting the form reloads search.html with the query in its address; the script folds
 * the words, loads their postings, ranks the articles that hold them all, checks quoted phrases
 * against the text and lists the results in pages. Both strings share element ids, so these have
 * to change together.
 */
#include "tools/vzmake/site/search_page.h"

#include "tools/vzmake/site/site_search.h"
#include "tools/vzmake/site/site_words.h"

namespace vzmake::site {

// docs and shards have to be the figures the index was written with. The script takes a term's
// hash modulo shards to name its file, in hex padded to three digits: a remainder of 26 loads
// search/i/01a.json. With a wrong count, terms would be looked for in the wrong file and count as
// held by no article. docs goes into the ranking only, as log(1 + docs / articles holding the
// word), so rare words weigh more: of 100 articles, a word in 4 weighs log 26, about 3.26, and a
// word in 50 weighs log 3, about 1.10.
std::string SearchPage(size_t docs, size_t shards) {
  // The script tag stands last in the body because the script looks up q, note, results and more
  // as soon as it runs. The form needs no script to submit: a plain GET brings the page back with
  // the new query, so the script's own map of loaded files lasts for one query. The More results
  // button starts hidden and is shown while accepted results are left to list or candidates are
  // left to check. data-chunk carries DocChunk, the rows in one file of the article table: with a
  // chunk of 100, article 250 would be row 50 of search/d/2.json.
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
)"
         "<ol id=\"results\" data-docs=\"" +
         std::to_string(docs) + "\" data-shards=\"" + std::to_string(shards) + "\" data-chunk=\"" +
         std::to_string(DocChunk) + "\"></ol>" + R"(
<button id="more" type="button" hidden>More results</button>
</main>
<script src="search.js"></script>
</body>
</html>
)";
}

// The script reads a query as phrases: splitting at the quote marks puts quoted text at odd
// places, so a "b c" d gives [a], [b, c], [d]. Past sixteen words, the phrase that crosses the
// limit is dropped with all after it, but a first phrase too long by itself is cut to sixteen.
// Postings come as flat triples of article step, count and first word place: 3,2,5,4,1,0 means
// articles 3 and 7. Since the lists ascend, candidates() moves one cursor per term forward only,
// led by the shortest list, and stops when a list runs out.
std::string SearchScript() {
  // The code page's letters as the index folds them.
  std::string fold = "const FOLD = {";
  bool first = true;
  // The table has to be the one the index was folded with, or a typed word and the same word in
  // the index would come out different and not match. The script looks up one code point at a
  // time, so a key is found only if it is a single character, while its folded form may be longer.
  // A letter with no entry loses its accents and is lowered: É without an entry becomes e. The
  // script folds article text by the same table, to check phrases and to mark words in snippets.
  for (const auto& [shown, folded] : FoldTable()) {
    // The separator goes before each pair but the first, so the object literal has no trailing
    // comma and an empty table still gives a valid one. Both sides go through JsonString to stand
    // as string literals in the script.
    fold += (first ? "" : ",") + JsonString(shown) + ":" + JsonString(folded);
    first = false;
  }
  return fold + "};\n" +
         R"JS(// Search over the site's index (search/): the shards of the query's terms,
// then the article table and the text of the results shown. FOLD, above,
// is written with the page. Nothing typed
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

// The site's figures (written into search.html), and the issues' titles
// and folders (search/meta.json), asked for at once.
const figures = (() => {
  const d = document.getElementById('results').dataset;
  return { docs: Number(d.docs), shards: Number(d.shards), chunk: Number(d.chunk) };
})();
let issues = null;

// A word folded as the index folds it: the code page's letters by its
// table, any other letter without its accents, in lower case.
function fold(word) {
  let out = '';
  for (const c of word) {
    const f = FOLD[c];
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

// A term's postings: the articles that hold it in order, with how often
// and where first.
async function postings(term) {
  const shard = (hash(term) % figures.shards).toString(16).padStart(3, '0');
  const table = await load('search/i/' + shard + '.json');
  const coded = Object.prototype.hasOwnProperty.call(table, term) ? table[term] : [];
  const n = Math.floor(coded.length / 3);
  const list = { docs: new Int32Array(n), counts: new Int32Array(n), firsts: new Int32Array(n) };
  let doc = 0;
  for (let k = 0; k < n; k++) {
    doc += coded[3 * k];
    list.docs[k] = doc;
    list.counts[k] = coded[3 * k + 1];
    list.firsts[k] = coded[3 * k + 2];
  }
  return list;
}

// The articles that hold every word, best first: each word or phrase
// counts by how often it stands there and how few articles hold it (a
// phrase as its rarest word). Quoted phrases are checked in the text later.
async function candidates(phrases) {
  const terms = [...new Set(phrases.flat())];
  const lists = await Promise.all(terms.map(postings));
  const T = terms.length;
  // The lists walked together from the rarest, each with a cursor.
  const order = terms.map((_, t) => t).sort((a, b) => lists[a].docs.length - lists[b].docs.length);
  const cursor = new Int32Array(T);
  const rare = lists[order[0]];
  const groups = phrases.map((p) => {
    const ts = p.map((w) => terms.indexOf(w));
    const df = Math.min(...ts.map((t) => lists[t].docs.length));
    return { ts, single: p.length === 1, idf: Math.log(1 + figures.docs / df) };
  });
  const found = [];
  walk: for (let k = 0; k < rare.docs.length; k++) {
    const doc = rare.docs[k];
    for (const t of order) {
      const docs = lists[t].docs;
      let c = cursor[t];
      while (c < docs.length && docs[c] < doc) c++;
      cursor[t] = c;
      if (c === docs.length) break walk;
      if (docs[c] !== doc) continue walk;
    }
    let score = 0;
    let first = Infinity;
    for (const g of groups) {
      let count = Infinity;
      for (const t of g.ts) count = Math.min(count, lists[t].counts[cursor[t]]);
      score += (1 + Math.log(count)) * g.idf;
      if (g.single) first = Math.min(first, lists[g.ts[0]].firsts[cursor[g.ts[0]]]);
    }
    found.push({ doc, score, first });
  }
  found.sort((a, b) => b.score - a.score || a.doc - b.doc);
  return found;
}

// Whether the article holds each quoted phrase in order (its words read
// from its text as the index read them); sets the hit's first place.
async function holdsPhrases(hit, phrases) {
  const long = phrases.filter((p) => p.length > 1);
  if (!long.length) return true;
  const body = await load('search/t/' + hit.doc + '.json');
  const all = body.l.flatMap((line) => words(line));
  for (const p of long) {
    let at = -1;
    for (let i = 0; at < 0 && i + p.length <= all.length; i++) {
      if (p.every((w, k) => all[i + k] === w)) at = i;
    }
    if (at < 0) return false;
    hit.first = Math.min(hit.first, at);
  }
  return true;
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

// A result as soon as the article table has it: its title, issue, section
// and links; its snippet (and the line and page its links go to) once its
// text is there (`filled`).
async function show(hit, terms) {
  const [chunk, meta] = await Promise.all([
    load('search/d/' + Math.floor(hit.doc / figures.chunk) + '.json'), issues]);
  const [issue, section, title, html, open] = chunk[hit.doc % figures.chunk];
  const [issueTitle, folder] = meta.issues[issue];
  const li = document.createElement('li');
  const h = text('h2');
  const a = text('a', title || '(untitled)');
  a.href = html;
  h.append(a);
  li.append(h, text('p', issueTitle + (section ? ' · ' + section : ''), 'where'));
  const snippet = text('p', undefined, 'snippet');
  const read = text('a', 'Open it in the reader');
  const reader = 'reader/index.html?issue=../' + encodeURIComponent(folder) + '/issue/&open=' + open;
  read.href = reader;
  const p = text('p');
  p.append(read);
  li.append(snippet, p);
  li.filled = load('search/t/' + hit.doc + '.json').then((body) => {
    let line = 0;
    while (line + 1 < body.w.length && body.w[line + 1] <= hit.first) line++;
    a.href = html + '#l' + (line + 1);
    for (const k of [line, line + 1]) {
      if (k >= body.l.length || !body.l[k].trim()) continue;
      if (snippet.childNodes.length) snippet.append('\n');
      snippet.append(marked(body.l[k], terms));
    }
    const page = Math.floor(line / PAGE_LINES) + 1;
    if (page > 1) {
      read.textContent += ' at page ' + page;
      read.href = reader + '&page=' + page;
    }
  });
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
  // What was typed before this script ran stays.
  if (query || !input.value) input.value = query;
  if (!query.trim()) return;
  issues = load('search/meta.json');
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
  const found = await candidates(phrases);
  const terms = new Set(phrases.flat());
  const shownWords = phrases.map((p) => (p.length > 1 ? '"' + p.join(' ') + '"' : p[0])).join(' ');
  const phrased = phrases.some((p) => p.length > 1);
  // Candidates checked for the phrases, and those that hold them.
  let checked = 0;
  const accepted = [];
  const check = async (until) => {
    while (accepted.length < until && checked < found.length) {
      const batch = found.slice(checked, checked + SHOWN);
      checked += batch.length;
      const ok = await Promise.all(batch.map((h) => holdsPhrases(h, phrases)));
      batch.forEach((h, k) => { if (ok[k]) accepted.push(h); });
    }
  };
  // Without phrases every candidate holds the query; a few candidates are
  // all checked at once, so that the count is exact.
  if (!phrased) {
    accepted.push(...found);
    checked = found.length;
  }
  await check(found.length <= 100 ? Infinity : SHOWN);
  const say = () => {
    const exact = !phrased || checked === found.length;
    const n = exact ? accepted.length : accepted.length + '+';
    note.textContent = (accepted.length ? n + (accepted.length === 1 && exact ? ' article holds ' :
        ' articles hold ') : 'No article holds ') + shownWords + '.' +
        (exact ? '' : ' (' + found.length + ' hold all its words; the phrase is checked in ' +
         checked + ' of them so far.)') + (notes.length ? ' ' + notes.join(' ') : '');
  };
  let next = 0;
  const page = async () => {
    await check(next + SHOWN);
    const items = await Promise.all(accepted.slice(next, next + SHOWN).map((h) => show(h, terms)));
    results.append(...items);
    next += items.length;
    more.hidden = next >= accepted.length && checked >= found.length;
    say();
    return items;
  };
  more.onclick = () => page().then(() => results.children[next - SHOWN]?.querySelector('a')?.focus());
  const items = await page();
  const listed = performance.now() - started;
  await Promise.all(items.map((li) => li.filled));
  // The page's own figures: the time to the results listed, then with
  // their snippets.
  window.vzSearch = { ms: listed, snippets: performance.now() - started, files: loaded.slice(),
                      count: accepted.length };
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
