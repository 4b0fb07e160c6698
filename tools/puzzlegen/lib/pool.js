'use strict';
// Runs row checks in worker processes (lib/rowcheck.js --worker), one
// Stockfish each; results come back per chunk.
const path = require('path');
const { fork } = require('child_process');

const CHUNK = 20;

// items: [{ i, r: { FEN, Moves, Themes } }]; onChunk(faults, count) per chunk.
// Resolves with false when a worker died.
function runChecks(items, workers, onChunk) {
  return new Promise((resolve) => {
    let next = 0;
    let live = 0;
    let ok = true;
    if (!items.length) { resolve(true); return; }
    const n = Math.max(1, Math.min(workers, Math.ceil(items.length / CHUNK)));
    for (let w = 0; w < n; w++) {
      const child = fork(path.join(__dirname, 'rowcheck.js'), ['--worker']);
      live++;
      const feed = () => {
        if (next >= items.length) { child.send({ type: 'stop' }); return; }
        child.send({ type: 'rows', rows: items.slice(next, next + CHUNK) });
        next += CHUNK;
      };
      child.on('message', (m) => {
        if (m.type === 'result') onChunk(m.faults, m.count, m.rows);
        feed();
      });
      child.on('exit', (code) => {
        if (code) ok = false;
        if (--live === 0) resolve(ok);
      });
    }
  });
}

module.exports = { runChecks };
