'use strict';
// Extracts a forced mate line from a position and checks that it is a clean
// puzzle: at each user move the chosen move is the only one that mates in the
// remaining moves and no faster mate exists; the last move may be any mate.
const { Chess, play, matingMoves } = require('./board');

const MAX_MATE = 4;

function userDepth(r) { return 2 * r + 6; }

// Picks the stored last move among several mates: the engine's choice unless
// it under-promotes; a quiet or queen-promoting mate otherwise.
function pickLastMove(mates, preferred) {
  const ok = mates.filter((m) => m.length === 4 || m[4] === 'q');
  if (!ok.length) return null;
  if (preferred && ok.includes(preferred)) return preferred;
  return ok[0];
}

// fen: the position after the setup move (user to move). Returns
// { moves, k } with the user's and opponent's moves, or { reject: reason }.
// hintK: the mate length a cheaper search saw; it sets the first search depth.
async function extractLine(engine, fen, hintK = MAX_MATE, maxMate = MAX_MATE) {
  const game = new Chess(fen);
  if (game.isGameOver()) return { reject: 'gameover' };
  const mates1 = matingMoves(game);
  if (mates1.length) {
    const mv = pickLastMove(mates1, null);
    if (!mv) return { reject: 'underpromote' };
    return { moves: [mv], k: 1 };
  }
  let res = await engine.search(game.fen(), [], `depth ${userDepth(Math.max(2, Math.min(hintK, maxMate)))}`, 2);
  let top = res.lines[0];
  if (!top || !(top.score.mate > 0)) return { reject: 'nomate' };
  const k = top.score.mate;
  if (k > maxMate) return { reject: 'toolong' };
  const moves = [];
  for (let r = k; r >= 2; r--) {
    const second = res.lines[1];
    if (second && second.score.mate > 0 && second.score.mate <= r) return { reject: 'ambiguous' };
    const mv = top.pv[0];
    if (mv.length > 4 && mv[4] !== 'q') return { reject: 'underpromote' };
    if (!play(game, mv)) return { reject: 'illegal' };
    moves.push(mv);
    if (game.isGameOver()) return { reject: 'early-end' };
    const def = await engine.search(game.fen(), [], `depth ${userDepth(r - 1)}`, 1);
    if (!def.best || !play(game, def.best)) return { reject: 'nodefence' };
    moves.push(def.best);
    if (game.isGameOver()) return { reject: 'early-end' };
    if (r - 1 >= 2) {
      res = await engine.search(game.fen(), [], `depth ${userDepth(r - 1)}`, 2);
      top = res.lines[0];
      if (!top || !(top.score.mate > 0)) return { reject: 'lost-mate' };
      if (top.score.mate !== r - 1) return { reject: top.score.mate < r - 1 ? 'faster' : 'slower' };
    } else {
      top = null;
    }
  }
  const mates = matingMoves(game);
  const last = pickLastMove(mates, top ? top.pv[0] : null);
  if (!last) return { reject: mates.length ? 'underpromote' : 'nomate1' };
  play(game, last);
  moves.push(last);
  if (!game.isCheckmate()) return { reject: 'notmate' };
  return { moves, k };
}

module.exports = { extractLine, MAX_MATE, pickLastMove };
