'use strict';
// Proves the long mates the generator left unproven (it proves mates in up
// to 3 itself), in parallel, in a seeded order, until --need of them pass.
// Verdicts go to <work>/certified.jsonl; a rerun skips those already judged.
//
//   node certify-pending.js --work /work/puzzlework --need 2200 [--workers 14]
const fs = require('fs');
const path = require('path');
const { readResults } = require('./lib/results');
const { staticCheck } = require('./lib/rowcheck');
const { runChecks } = require('./lib/pool');
const { makeRng } = require('./lib/rng');

function args() {
  const a = { work: '/work/puzzlework', need: 2200, workers: 14, seed: 104 };
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) a[v[i].replace(/^--/, '')] = v[i + 1];
  a.need = +a.need; a.workers = +a.workers; a.seed = +a.seed;
  return a;
}

function readVerdicts(file) {
  const m = new Map();
  if (!fs.existsSync(file)) return m;
  for (const l of fs.readFileSync(file, 'utf8').split('\n')) {
    if (!l) continue;
    try { const r = JSON.parse(l); m.set(r.key, r.ok); } catch { /* cut line */ }
  }
  return m;
}

async function main() {
  const a = args();
  const out = path.join(a.work, 'certified.jsonl');
  const verdicts = readVerdicts(out);
  const rng = makeRng(a.seed);
  const seen = new Set();
  const pending = [];
  for (const p of readResults(a.work).puzzles) {
    const key = `${p.fen}|${p.moves}`;
    if (p.certified || seen.has(key)) continue;
    seen.add(key);
    if (staticCheck({ FEN: p.fen, Moves: p.moves, Themes: p.theme }).faults.length) continue;
    pending.push({ key, r: { FEN: p.fen, Moves: p.moves, Themes: p.theme }, o: rng.next() });
  }
  let passed = [...verdicts.values()].filter(Boolean).length;
  const todo = pending.filter((p) => !verdicts.has(p.key)).sort((x, y) => x.o - y.o);
  console.log(`${pending.length} unproven, ${verdicts.size} judged before (${passed} passed), need ${a.need}`);
  const t0 = Date.now();
  // batches, so the run stops soon after enough have passed
  const batch = a.workers * 20;
  for (let s = 0; s < todo.length && passed < a.need; s += batch) {
    const items = todo.slice(s, s + batch).map((p, j) => ({ i: s + j, r: p.r }));
    const bad = new Map();
    await runChecks(items, a.workers, (faults, count, rows) => {
      for (const f of faults) bad.set(f.row, f.fault);
      const lines = rows.map((i) => JSON.stringify({ key: todo[i].key, ok: !bad.has(i), fault: bad.get(i) || null }));
      fs.appendFileSync(out, lines.join('\n') + '\n');
      passed += rows.filter((i) => !bad.has(i)).length;
    });
    console.log(`${Math.min(s + batch, todo.length)}/${todo.length} judged, ${passed} passed, ${((Date.now() - t0) / 1000).toFixed(0)} s`);
  }
}

main();
