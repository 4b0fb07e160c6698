'use strict';
// Self-check of the fast board behind the exact prover: perft counts of
// well-known positions, and move lists equal to chess.js's on sample
// positions. Exits non-zero on a difference.
//   node check-board.js
const { Chess } = require('chess.js');
const { FastBoard, moveText } = require('./lib/fastboard');

const PERFT = [
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 4, 197281],
  ['r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1', 4, 4085603],
  ['8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1', 5, 674624],
  ['r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1', 4, 422333],
  ['rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8', 4, 2103487],
  ['r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10', 4, 3894594],
];
const RANDOM_GAMES = 40;

function perft(b, d) {
  if (d === 0) return 1;
  let n = 0;
  for (const m of b.pseudoMoves()) {
    if (!b.make(m)) continue;
    n += perft(b, d - 1);
    b.unmake();
  }
  return n;
}

let bad = 0;
for (const [fen, depth, want] of PERFT) {
  const got = perft(new FastBoard(fen), depth);
  if (got !== want) { bad++; console.log(`perft ${depth} of ${fen}: ${got}, expected ${want}`); }
}
// random games: the same legal moves, the same key after rehashing
let seed = 7;
const rnd = (n) => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; };
let positions = 0;
for (let g = 0; g < RANDOM_GAMES; g++) {
  const c = new Chess();
  while (!c.isGameOver()) {
    const fb = new FastBoard(c.fen());
    const mine = fb.legalMoves().map(moveText).sort().join(' ');
    const ref = c.moves({ verbose: true }).map((m) => m.from + m.to + (m.promotion || '')).sort().join(' ');
    positions++;
    if (mine !== ref) { bad++; console.log(`moves of ${c.fen()}:\n  ${mine}\n  ${ref}`); break; }
    const ms = c.moves({ verbose: true });
    const m = ms[rnd(ms.length)];
    fb.playText(m.from + m.to + (m.promotion || ''));
    c.move(m);
    const k = fb.key(); fb.rehash();
    if (fb.key() !== k) { bad++; console.log(`key after ${m.lan} differs from a fresh one`); break; }
  }
}
console.log(`${PERFT.length} perft counts, ${positions} positions compared, ${bad} differences`);
process.exit(bad ? 1 : 0);
