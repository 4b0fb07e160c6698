'use strict';
// Proves a puzzle's solution by exact search (lib/solver.js): at each user
// move with r moves left the stored move is the only one that mates within
// r, it needs all r, and the stored reply of the opponent is one of those
// that hold out longest. At the last user move any mate will do.
const { MateSolver, OutOfBudget } = require('./solver');

const NODE_LIMIT = 4000000;

// fen: the position before the setup move; moves: the whole solution list.
// Returns { faults: [..], nodes }; no faults means proven.
function certify(fen, moves, nodeLimit = NODE_LIMIT) {
  const faults = [];
  const s = new MateSolver(fen, nodeLimit);
  try {
    if (!s.play(moves[0])) return { faults: ['illegal: setup move'], nodes: 0 };
    const k = moves.length / 2;
    for (let i = 1; i < moves.length; i += 2) {
      const r = k - (i - 1) / 2;
      const stored = moves[i];
      if (r === 1) {
        const last = s.play(stored);
        if (!last || !s.isCheckmate()) faults.push(`end: ${stored} does not mate`);
        break;
      }
      const found = s.matingMoves(r);
      const mine = found.find((f) => f.move === stored);
      if (!mine) faults.push(`notforced: ${stored} does not force mate in ${r} at user move ${i}`);
      else if (mine.len < r) faults.push(`faster: ${stored} mates in ${mine.len}, not ${r}, at user move ${i}`);
      const others = found.filter((f) => f.move !== stored);
      if (others.length) faults.push(`ambiguous: ${others.map((f) => `${f.move} (${f.len})`).join(', ')} also mate within ${r} at user move ${i}`);
      if (faults.length) break;
      s.play(stored);
      const defences = s.longestDefences(r);
      if (!defences.includes(moves[i + 1])) {
        faults.push(`defence: ${moves[i + 1]} is not a longest defence (${defences.join(',')}) at move ${i + 1}`);
        break;
      }
      s.play(moves[i + 1]);
    }
  } catch (e) {
    if (!(e instanceof OutOfBudget)) throw e;
    faults.push(`budget: not proven within ${nodeLimit} nodes`);
  }
  return { faults, nodes: s.nodes };
}

module.exports = { certify, NODE_LIMIT };
