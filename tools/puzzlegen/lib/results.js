'use strict';
// Reads the generator's work directory: puzzles of finished tasks only.
const fs = require('fs');
const path = require('path');

function readResults(work) {
  const done = new Map();
  const puzzles = [];
  const files = fs.readdirSync(work).filter((x) => /^results-.*\.jsonl$/.test(x)).sort();
  const recs = [];
  for (const f of files) {
    for (const l of fs.readFileSync(path.join(work, f), 'utf8').split('\n')) {
      if (!l) continue;
      try { recs.push(JSON.parse(l)); } catch { /* a line cut by a stop */ }
    }
  }
  for (const r of recs) if (r.type === 'done' && !done.has(r.task)) done.set(r.task, r);
  const seen = new Set();
  for (const r of recs) {
    if (r.type !== 'puzzle' || !done.has(r.task)) continue;
    const id = `${r.task}|${r.fen}|${r.moves}`;
    if (seen.has(id)) continue; // a task re-run after a stop
    seen.add(id);
    puzzles.push(r);
  }
  return { done, puzzles };
}

module.exports = { readResults };
