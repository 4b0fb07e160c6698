'use strict';
// Coordinator: splits the work into seeded tasks (self-play seed ranges and
// slices of the historical PGN files), runs one worker per core and skips
// tasks already done in the work directory, so a stopped run resumes.
//
//   node generate.js --work /work/puzzlework [--workers 14] [--seeds 200000]
//        [--history DIR] [--target 30000]
const fs = require('fs');
const path = require('path');
const { fork } = require('child_process');
const { readPgnFile } = require('./lib/pgn');
const { positionKey } = require('./lib/board');

const SEEDS_PER_TASK = 10;
const GAMES_PER_HISTORY_TASK = 250;
const OPENING_PLIES = 16;

function args() {
  const a = { work: '/work/puzzlework', workers: 14, seeds: 200000, target: 30000,
    history: path.resolve(__dirname, '../../../shared/data/history'), seedBase: 1 };
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) a[v[i].replace(/^--/, '')] = v[i + 1];
  for (const k of ['workers', 'seeds', 'target', 'seedBase']) a[k] = +a[k];
  return a;
}

function pgnFiles(dir) {
  return fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => f.endsWith('.pgn')).sort() : [];
}

// Openings for self-play: the first moves of every historical game.
function writeOpenings(a) {
  const out = path.join(a.work, 'openings.json');
  if (fs.existsSync(out)) return;
  const list = [];
  for (const f of pgnFiles(a.history)) {
    readPgnFile(path.join(a.history, f)).forEach((g, i) => {
      if (g.sans.length >= 8) list.push({ ref: `${f}#${i}`, sans: g.sans.slice(0, OPENING_PLIES) });
    });
  }
  fs.writeFileSync(out, JSON.stringify(list));
}

// History slices and self-play seed ranges interleaved, so both kinds of
// source are mined from the start.
function planTasks(a) {
  const hist = [];
  for (const f of pgnFiles(a.history)) {
    const n = readPgnFile(path.join(a.history, f)).length;
    for (let s = 0; s < n; s += GAMES_PER_HISTORY_TASK) {
      hist.push({ id: `h:${f}:${s}`, kind: 'history', file: f, from: s, to: s + GAMES_PER_HISTORY_TASK });
    }
  }
  const self = [];
  for (let s = a.seedBase; s < a.seedBase + a.seeds; s += SEEDS_PER_TASK) {
    self.push({ id: `s:${s}`, kind: 'selfplay', from: s, to: s + SEEDS_PER_TASK });
  }
  const tasks = [];
  const ratio = Math.max(1, Math.ceil(self.length / Math.max(1, hist.length * 4)));
  let h = 0;
  for (let i = 0; i < self.length; i++) {
    if (i % ratio === 0 && h < hist.length) tasks.push(hist[h++]);
    tasks.push(self[i]);
  }
  while (h < hist.length) tasks.push(hist[h++]);
  return tasks;
}

// Reads what earlier runs finished: done task ids and the unique puzzles.
function readDone(work) {
  const done = new Set();
  const keys = new Map();
  for (const f of fs.readdirSync(work).filter((x) => /^results-.*\.jsonl$/.test(x))) {
    const recs = fs.readFileSync(path.join(work, f), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    for (const r of recs) if (r.type === 'done') done.add(r.task);
    for (const r of recs) if (r.type === 'puzzle' && done.has(r.task)) keys.set(positionKey(r.fen), r.theme);
  }
  return { done, keys };
}

function themeCounts(keys) {
  const c = {};
  for (const t of keys.values()) c[t] = (c[t] || 0) + 1;
  return c;
}

function main() {
  const a = args();
  fs.mkdirSync(a.work, { recursive: true });
  writeOpenings(a);
  const { done, keys } = readDone(a.work);
  const todo = planTasks(a).filter((t) => !done.has(t.id));
  console.log(`${new Date().toISOString()} ${done.size} tasks done before, ${todo.length} to do, ${keys.size} unique puzzles so far`);
  const t0 = Date.now();
  let next = 0;
  let live = 0;
  let stopping = keys.size >= a.target;
  const totals = { games: 0, candidates: 0, puzzles: 0 };
  const startWorker = (id) => {
    const w = fork(path.join(__dirname, 'worker.js'), [a.work, String(id), a.history]);
    live++;
    const feed = () => {
      if (stopping || next >= todo.length) { w.send({ type: 'stop' }); return; }
      w.send({ type: 'task', task: todo[next++] });
    };
    w.on('message', (m) => {
      if (m.type === 'done') {
        for (const k of Object.keys(totals)) totals[k] += m.stats[k];
        const min = (Date.now() - t0) / 60000;
        console.log(`${new Date().toISOString()} w${id} ${m.task} ${JSON.stringify(m.stats)} | total ${JSON.stringify(totals)} in ${min.toFixed(1)} min`);
        if (next % 50 === 0) {
          const now = readDone(a.work);
          console.log(`unique so far ${now.keys.size} ${JSON.stringify(themeCounts(now.keys))}`);
          if (now.keys.size >= a.target) stopping = true;
        }
      }
      if (m.type === 'ready' || m.type === 'done') feed();
    });
    w.on('exit', (code) => {
      live--;
      if (code) console.log(`worker ${id} exited with ${code}`);
      if (live === 0) {
        const now = readDone(a.work);
        console.log(`${new Date().toISOString()} finished: ${now.done.size} tasks, ${now.keys.size} unique ${JSON.stringify(themeCounts(now.keys))}, ${((Date.now() - t0) / 60000).toFixed(1)} min`);
      }
    });
  };
  for (let i = 0; i < a.workers; i++) startWorker(i);
}

main();
