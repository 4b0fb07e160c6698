'use strict';
// Checks the whole puzzle database; exits non-zero on any fault.
//   node validate.js [--db ../../resources/Scene/puzzles.db] [--workers 14]
//        [--rows 22834] [--rejects FILE]
// Table checks run here; each row's solution is proven in worker processes,
// each with its own Stockfish for a second opinion (see lib/rowcheck.js).
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { staticCheck } = require('./lib/rowcheck');
const { runChecks } = require('./lib/pool');

// most rows are mates in 2 and 3
const MIN_MIDDLE_SHARE = 0.6;

function args() {
  const a = { db: path.resolve(__dirname, '../../resources/Scene/puzzles.db'), workers: 14, rows: 22834, rejects: '' };
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) a[v[i].replace(/^--/, '')] = v[i + 1];
  a.workers = +a.workers; a.rows = +a.rows;
  return a;
}

function sql(db, query) {
  const out = execFileSync('sqlite3', ['-json', db, query], { maxBuffer: 1 << 28 }).toString();
  return out.trim() ? JSON.parse(out) : [];
}

function report(rows, faults, seconds) {
  const themes = {};
  for (const r of rows) themes[r.Themes] = (themes[r.Themes] || 0) + 1;
  console.log('themes', JSON.stringify(themes));
  const tenth = Math.ceil(rows.length / 10);
  const trend = [];
  for (let i = 0; i < rows.length; i += tenth) {
    const part = rows.slice(i, i + tenth);
    trend.push((part.reduce((s, r) => s + r.Moves.split(' ').length / 2, 0) / part.length).toFixed(2));
  }
  console.log('mean mate length per tenth of the table', trend.join(' '));
  const byKind = {};
  for (const f of faults) byKind[f.fault.split(':')[0]] = (byKind[f.fault.split(':')[0]] || 0) + 1;
  for (const f of faults.slice(0, 30)) console.log(`row ${f.row}: ${f.fault}`);
  console.log(`faults ${faults.length} ${JSON.stringify(byKind)}; ${seconds.toFixed(0)} s`);
  console.log(`${rows.length - new Set(faults.map((f) => f.row)).size} passed, ${new Set(faults.map((f) => f.row)).size} failed`);
}

async function main() {
  const a = args();
  const t0 = Date.now();
  const faults = [];
  const cols = sql(a.db, 'PRAGMA table_info(mates)').map((c) => c.name);
  if (cols.slice(0, 3).join(',') !== 'FEN,Moves,Themes') faults.push({ row: -1, fault: `columns: ${cols.join(',')}` });
  // the trainer reads rows in stored order; so does a plain SELECT
  const rows = sql(a.db, 'SELECT FEN, Moves, Themes FROM mates');
  if (rows.length !== a.rows) faults.push({ row: -1, fault: `count: ${rows.length} rows, expected ${a.rows}` });
  const keys = new Map();
  rows.forEach((r, i) => {
    const s = staticCheck(r);
    for (const f of s.faults) faults.push({ row: i, fault: f });
    for (const k of s.keys) {
      if (keys.has(k)) faults.push({ row: i, fault: `duplicate: position of row ${keys.get(k)}` });
      else keys.set(k, i);
    }
  });
  const themes = {};
  for (const r of rows) themes[r.Themes] = (themes[r.Themes] || 0) + 1;
  const mid = (themes.mateIn2 || 0) + (themes.mateIn3 || 0);
  if (mid < MIN_MIDDLE_SHARE * rows.length) faults.push({ row: -1, fault: `themes: mateIn2 and mateIn3 are only ${mid} rows` });
  if (!themes.mateIn1 || !themes.mateIn4) faults.push({ row: -1, fault: 'themes: no mateIn1 or no mateIn4 rows' });
  const failedStatic = new Set(faults.map((f) => f.row));
  const todo = rows.map((r, i) => ({ i, r })).filter((x) => !failedStatic.has(x.i));
  let checked = 0;
  const engineOk = await runChecks(todo, a.workers, (f, count) => {
    faults.push(...f);
    checked += count;
    if (checked % 2000 < 20) console.log(`${checked}/${todo.length} rows checked, ${faults.length} faults, ${((Date.now() - t0) / 1000).toFixed(0)} s`);
  });
  if (!engineOk) faults.push({ row: -1, fault: 'worker: a check process failed' });
  faults.sort((x, y) => x.row - y.row);
  console.log(`row 0: ${faults.some((f) => f.row === 0) ? 'FAULTY' : 'valid'} (${rows.length ? rows[0].Themes : 'missing'})`);
  report(rows, faults, (Date.now() - t0) / 1000);
  if (a.rejects) {
    const bad = [...new Set(faults.filter((f) => f.row >= 0).map((f) => f.row))];
    fs.appendFileSync(a.rejects, bad.map((i) => `${rows[i].FEN}|${rows[i].Moves}\n`).join(''));
  }
  process.exit(faults.length ? 1 : 0);
}

main();
