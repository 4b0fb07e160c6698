'use strict';
// Builds the puzzle database from the generator's results: drops repeated
// positions and rows the validator rejected, picks the rows per theme,
// orders them and writes the SQLite file with a provenance table.
//
//   node build-db.js --work /work/puzzlework --out ../../resources/Scene/puzzles.db
//        [--total 22834] [--seed 104] [--exclude rejected.txt]
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { readResults } = require('./lib/results');
const { Chess, play, positionKey } = require('./lib/board');
const { makeRng } = require('./lib/rng');
const { orderPuzzles } = require('./lib/order');
const { DETECT_DEPTH } = require('./lib/mining');

const THEME_SHARE = { mateIn1: 0.12, mateIn2: 0.45, mateIn3: 0.35, mateIn4: 0.08 };

function args() {
  const a = { work: '/work/puzzlework', out: path.resolve(__dirname, '../../resources/Scene/puzzles.db'),
    total: 22834, seed: 104, exclude: '' };
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) a[v[i].replace(/^--/, '')] = v[i + 1];
  a.total = +a.total; a.seed = +a.seed;
  return a;
}

// One puzzle per position, both before and after the setup move; the first
// in task order wins so that a rebuild picks the same rows.
function uniquePuzzles(puzzles, excluded) {
  const taskOrder = (t) => (t.startsWith('s:') ? [1, +t.slice(2), ''] : [0, 0, t]);
  const sorted = puzzles.slice().sort((x, y) => {
    const a = taskOrder(x.task); const b = taskOrder(y.task);
    return a[0] - b[0] || a[1] - b[1] || (a[2] < b[2] ? -1 : a[2] > b[2] ? 1 : 0) || (x.seed || 0) - (y.seed || 0) || x.ply - y.ply;
  });
  const seen = new Set();
  const out = [];
  for (const p of sorted) {
    if (excluded.has(`${p.fen}|${p.moves}`)) continue;
    const g = new Chess(p.fen);
    const pre = positionKey(g.fen());
    if (!play(g, p.moves.split(' ')[0])) continue;
    const post = positionKey(g.fen());
    if (seen.has(pre) || seen.has('>' + post)) continue;
    seen.add(pre); seen.add('>' + post);
    out.push(p);
  }
  return out;
}

// Rows per theme: the planned shares, a shortfall moved to the themes that
// have puzzles to spare.
function planCounts(avail, total) {
  const want = {};
  for (const t of Object.keys(THEME_SHARE)) want[t] = Math.round(THEME_SHARE[t] * total);
  want.mateIn2 += total - Object.values(want).reduce((a, b) => a + b, 0);
  for (let round = 0; round < 4; round++) {
    let short = 0;
    for (const t of Object.keys(want)) {
      const have = (avail[t] || []).length;
      if (want[t] > have) { short += want[t] - have; want[t] = have; }
    }
    if (!short) break;
    const spare = Object.keys(want).filter((t) => (avail[t] || []).length > want[t]);
    const room = spare.reduce((s, t) => s + avail[t].length - want[t], 0);
    if (room < short) throw new Error(`only ${total - short + room} puzzles available, ${total} needed`);
    let left = short;
    spare.forEach((t, i) => {
      const add = i === spare.length - 1 ? left : Math.min(left, Math.round(short * (avail[t].length - want[t]) / room));
      want[t] += add; left -= add;
    });
  }
  return want;
}

// Real game positions first, then the moves the self-play engine played,
// then the alternatives it weighed; seeded shuffle inside each group.
function pick(list, n, rng) {
  const group = (p) => (p.source === 'history' ? 0 : p.played ? 1 : 2);
  return list.map((p) => ({ p, g: group(p), r: rng.next() }))
    .sort((a, b) => a.g - b.g || a.r - b.r).slice(0, n).map((x) => x.p);
}

const q = (s) => (s === null || s === undefined ? 'NULL' : `'${String(s).replace(/'/g, "''")}'`);

function writeDb(rows, out, info) {
  const sql = ['PRAGMA journal_mode=OFF;', 'BEGIN;',
    'CREATE TABLE mates (FEN TEXT, Moves TEXT, Themes TEXT);',
    'CREATE TABLE provenance (offset INTEGER PRIMARY KEY, source TEXT, seed INTEGER, game TEXT, ply INTEGER, setup TEXT, settings TEXT, task TEXT, version INTEGER);',
    'CREATE TABLE generator (key TEXT PRIMARY KEY, value TEXT);'];
  rows.forEach((p, i) => {
    sql.push(`INSERT INTO mates VALUES (${q(p.fen)}, ${q(p.moves)}, ${q(p.theme)});`);
    const selfplay = p.source === 'selfplay';
    const settings = selfplay ? ['w', 'b'].map((c) => `${c}: depth ${p.params[c].depth} temperature ${p.params[c].temperature} blunder ${p.params[c].blunder}`).join('; ') : null;
    sql.push(`INSERT INTO provenance VALUES (${i}, ${q(p.source)}, ${selfplay ? p.seed : 'NULL'}, ${q(selfplay ? `opening ${p.book.ref} (${p.book.plies} plies)` : p.ref)}, ${p.ply}, ${q(selfplay ? (p.played ? 'played' : `alternative ${p.rank}`) : 'played')}, ${q(settings)}, ${q(p.task)}, ${p.version || 1});`);
  });
  for (const [k, v] of Object.entries(info)) sql.push(`INSERT INTO generator VALUES (${q(k)}, ${q(v)});`);
  sql.push('COMMIT;', 'VACUUM;');
  const tmp = `${out}.tmp`;
  fs.rmSync(tmp, { force: true });
  execFileSync('sqlite3', [tmp], { input: sql.join('\n'), maxBuffer: 1 << 28 });
  fs.renameSync(tmp, out);
}

function main() {
  const a = args();
  const excluded = new Set(a.exclude && fs.existsSync(a.exclude)
    ? fs.readFileSync(a.exclude, 'utf8').split('\n').filter(Boolean) : []);
  const { done, puzzles: all } = readResults(a.work);
  // only proven rows: by the generator (mates up to 3) or by certify-pending.js
  const proven = new Set();
  const verdictFile = path.join(a.work, 'certified.jsonl');
  if (fs.existsSync(verdictFile)) {
    for (const l of fs.readFileSync(verdictFile, 'utf8').split('\n')) {
      try { const r = JSON.parse(l); if (r.ok) proven.add(r.key); } catch { /* cut line */ }
    }
  }
  const puzzles = all.filter((p) => p.certified || proven.has(`${p.fen}|${p.moves}`));
  const uniq = uniquePuzzles(puzzles, excluded);
  const avail = {};
  for (const p of uniq) (avail[p.theme] = avail[p.theme] || []).push(p);
  const counts = planCounts(avail, a.total);
  const rng = makeRng(a.seed);
  const chosen = {};
  for (const t of Object.keys(counts)) chosen[t] = pick(avail[t] || [], counts[t], rng);
  const rows = orderPuzzles(chosen, rng);
  const stockfish = execFileSync('/usr/games/stockfish', [], { input: 'quit\n' }).toString().split('\n')[0];
  writeDb(rows, a.out, {
    tool: 'tools/puzzlegen', orderSeed: String(a.seed), tasks: String(done.size),
    candidates: String(all.length), proven: String(puzzles.length), unique: String(uniq.length), counts: JSON.stringify(counts),
    engine: stockfish.trim(), engineOptions: 'Threads 1, Hash 16',
    detection: `depth ${DETECT_DEPTH}; from version 2 only where a depth-5 search sees +700 cp or more`,
    versions: '1: 4 lines weighed per move; 2: 6 lines weighed per move', players: 'per side: search depth, softmax temperature (cp) over the engine lines, random-move rate',
  });
  const bySource = {};
  for (const p of rows) bySource[p.source] = (bySource[p.source] || 0) + 1;
  console.log(`tasks ${done.size}, puzzles ${all.length}, proven ${puzzles.length}, unique ${uniq.length}, excluded ${excluded.size}`);
  console.log('available', JSON.stringify(Object.fromEntries(Object.entries(avail).map(([t, l]) => [t, l.length]))));
  console.log('rows', rows.length, JSON.stringify(counts), JSON.stringify(bySource), '->', a.out);
}

main();
