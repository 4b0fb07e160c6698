'use strict';
// One worker process: one Stockfish, tasks from the coordinator over IPC,
// results appended to its own JSONL file (a task counts once its "done"
// line is written).
const fs = require('fs');
const path = require('path');
const { Engine } = require('./lib/uci');
const { readPgnFile } = require('./lib/pgn');
const { selfPlayGame, historyGame, GENERATOR_VERSION } = require('./lib/mining');

const ENGINE_OPTIONS = { Threads: 1, Hash: 16 };

const workDir = process.argv[2];
const workerId = process.argv[3];
const historyDir = process.argv[4];
const outPath = path.join(workDir, `results-${workerId}.jsonl`);
const openings = JSON.parse(fs.readFileSync(path.join(workDir, 'openings.json'), 'utf8'));
const pgnCache = new Map();

function gamesOf(file) {
  if (!pgnCache.has(file)) {
    pgnCache.clear();
    pgnCache.set(file, readPgnFile(path.join(historyDir, file)));
  }
  return pgnCache.get(file);
}

async function runTask(engine, task) {
  const found = [];
  const stats = { games: 0, candidates: 0, puzzles: 0, reject: {} };
  const t0 = process.cpuUsage();
  const w0 = Date.now();
  if (task.kind === 'selfplay') {
    for (let s = task.from; s < task.to; s++) await selfPlayGame(engine, s, openings, (p) => found.push(p), stats);
  } else {
    const games = gamesOf(task.file);
    for (let i = task.from; i < Math.min(task.to, games.length); i++) {
      const g = games[i];
      const h = g.headers;
      const ref = `${task.file}#${i} ${h.White || '?'} - ${h.Black || '?'}, ${h.Event || '?'} ${h.Date || '?'}`;
      await historyGame(engine, g, ref, (p) => found.push(p), stats);
    }
  }
  const cpu = process.cpuUsage(t0);
  const lines = found.map((p) => JSON.stringify({ type: 'puzzle', task: task.id, version: GENERATOR_VERSION, engine: ENGINE_OPTIONS, ...p }));
  lines.push(JSON.stringify({ type: 'done', task: task.id, version: GENERATOR_VERSION, stats, wallMs: Date.now() - w0, nodeCpuMs: Math.round((cpu.user + cpu.system) / 1000) }));
  fs.appendFileSync(outPath, lines.join('\n') + '\n');
  return stats;
}

(async () => {
  const engine = new Engine();
  await engine.init(ENGINE_OPTIONS);
  process.on('message', async (msg) => {
    if (msg.type === 'stop') { await engine.quit(); process.exit(0); }
    if (msg.type === 'task') {
      const stats = await runTask(engine, msg.task);
      process.send({ type: 'done', task: msg.task.id, stats });
    }
  });
  process.send({ type: 'ready' });
})();
