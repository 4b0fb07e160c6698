// Differential test: seeded random playouts, each position compared between
// engine-cli, chess.js (legal moves, SAN, FEN fields, check, mate and
// stalemate) and Stockfish's perft divide. Any difference fails the run.
//
// usage: node differential.mjs ENGINE_CLI STOCKFISH [PLAYOUTS] [SEED]

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const { Chess } = await import('chess.js').catch(() => {
  console.error('chess.js is missing: run "npm ci --prefix tests/engine" in the source tree');
  process.exit(2);
});

const [enginePath, stockfishPath] = process.argv.slice(2, 4);
const playouts = Number(process.argv[4] ?? 100);
const seed = Number(process.argv[5] ?? 20240611);
const maxPlies = 160;
const stockfishEvery = 3; // plies between Stockfish divides
const divideDepth = 2;
const maxReported = 10;

const startPositions = [
  'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
  '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
  'r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1',
  'rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8',
  'r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10',
  // few pieces, so playouts reach promotions, mates and stalemates
  '4k3/1P4p1/8/3pP3/8/8/6p1/R3K2R w KQ d6 0 1',
  '8/P1k5/8/8/8/8/5Kp1/8 w - - 0 1',
];

// mulberry32: small seeded generator, so every run plays the same games.
function makeRandom(s) {
  return () => {
    s |= 0; s = (s + 0x6D2B79F5) | 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A child process spoken to line by line.
class LineProcess {
  constructor(path, name) {
    this.name = name;
    this.proc = spawn(path, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.lines = [];
    this.waiters = [];
    createInterface({ input: this.proc.stdout }).on('line', (line) => {
      this.lines.push(line);
      this.wake();
    });
    this.proc.on('exit', () => { this.closed = true; this.wake(); });
  }
  wake() {
    while (this.waiters.length && (this.lines.length || this.closed)) {
      this.waiters.shift()(this.lines.length ? this.lines.shift() : null);
    }
  }
  nextLine() {
    return new Promise((resolve) => { this.waiters.push(resolve); this.wake(); });
  }
  send(text) { this.proc.stdin.write(text + '\n'); }
  async until(test) {
    const got = [];
    for (;;) {
      const line = await this.nextLine();
      if (line === null) throw new Error(`${this.name} ended early`);
      got.push(line);
      if (test(line)) return got;
    }
  }
  async ask(command) {
    this.send(command);
    return (await this.nextLine()) ?? '<closed>';
  }
}

const engine = new LineProcess(enginePath, 'engine-cli');
const stockfish = new LineProcess(stockfishPath, 'stockfish');
const differences = [];
let positions = 0, stockfishChecks = 0, mates = 0, stalemates = 0, takeBacks = 0;

function differ(what, context, ours, theirs) {
  differences.push({ what, ...context, ours, theirs });
}

const sortedWords = (line) => (line.trim() === '' ? [] : line.trim().split(' ')).sort();
const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

async function engineDivide(depth) {
  engine.send(`divide ${depth}`);
  const lines = await engine.until((l) => l.startsWith('total:') || l.startsWith('error'));
  return Object.fromEntries(lines.filter((l) => !l.startsWith('total:')).map((l) => l.split(': ')));
}

async function stockfishDivide(fen, depth) {
  stockfish.send(`position fen ${fen}`);
  stockfish.send(`go perft ${depth}`);
  const lines = await stockfish.until((l) => l.startsWith('Nodes searched'));
  return Object.fromEntries(lines.filter((l) => /^[a-h][1-8][a-h][1-8][qrbn]?: \d+$/.test(l)).map((l) => l.split(': ')));
}

// verbose: chess.moves({ verbose: true }) of this position. Move generation
// is most of the run's time, so each position's list is made once.
async function comparePosition(chess, context, verbose) {
  ++positions;
  const theirMoves = verbose.map((m) => m.from + m.to + (m.promotion ?? '')).sort();
  const ourMoves = sortedWords(await engine.ask('legal'));
  if (!same(ourMoves, theirMoves)) differ('legal moves', context, ourMoves.join(' '), theirMoves.join(' '));
  const theirSan = verbose.map((m) => m.san).sort();
  const ourSan = sortedWords(await engine.ask('san'));
  if (!same(ourSan, theirSan)) differ('SAN', context, ourSan.join(' '), theirSan.join(' '));
  const theirFen = chess.fen().split(' ').slice(0, 3).join(' ');
  const ourFen = await engine.ask('fen');
  if (ourFen !== theirFen) differ('FEN', context, ourFen, theirFen);
  const ourCheck = (await engine.ask('check')) === 'true';
  if (ourCheck !== chess.inCheck()) differ('check', context, ourCheck, chess.inCheck());
  return theirMoves;
}

async function compareWithStockfish(context) {
  ++stockfishChecks;
  const fullFen = await engine.ask('fullfen');
  const ours = await engineDivide(divideDepth);
  const theirs = await stockfishDivide(fullFen, divideDepth);
  const keys = [...new Set([...Object.keys(ours), ...Object.keys(theirs)])].sort();
  const bad = keys.filter((k) => ours[k] !== theirs[k]);
  if (bad.length) differ('perft divide', { ...context, fullFen }, bad.map((k) => `${k}:${ours[k]}`).join(' '), bad.map((k) => `${k}:${theirs[k]}`).join(' '));
}

async function playout(index, random) {
  const fen = startPositions[index % startPositions.length];
  const chess = new Chess(fen);
  const reset = await engine.ask(`reset ${fen}`);
  if (reset !== 'ok') { differ('reset', { fen }, reset, 'ok'); return; }
  const played = [];
  let verbose = chess.moves({ verbose: true });
  for (let ply = 0; ply <= maxPlies; ++ply) {
    const context = { start: fen, moves: played.join(' ') };
    const legal = await comparePosition(chess, context, verbose);
    if (ply % stockfishEvery === 0) await compareWithStockfish(context);
    if (legal.length === 0 || ply === maxPlies) return;
    // Prefer captures, castles and promotions a little, so they come up often.
    const special = verbose.filter((m) => /[cepkq]/.test(m.flags)).map((m) => m.from + m.to + (m.promotion ?? ''));
    const pool = special.length && random() < 0.35 ? special : legal;
    const move = pool[Math.floor(random() * pool.length)];
    const before = await engine.ask('fen');
    if ((await engine.ask(`make ${move}`)) !== 'ok') differ('make', context, move, 'ok');
    chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
    played.push(move);
    verbose = chess.moves({ verbose: true });
    // Mate and stalemate exactly as chess.js judges them: no legal move, in
    // check or not.
    const over = verbose.length === 0;
    const checked = chess.inCheck();
    mates += over && checked ? 1 : 0;
    stalemates += over && !checked ? 1 : 0;
    const valid = sortedWords(await engine.ask('valid'));
    if ((valid.length === 0) !== over) differ('game over', { start: fen, moves: played.join(' ') }, valid.length === 0, over);
    if (random() < 0.1) {
      // Take the move back and play it again: the position must come back.
      ++takeBacks;
      await engine.ask('unmake');
      const after = await engine.ask('fen');
      if (after !== before) differ('take-back', { start: fen, moves: played.join(' ') }, after, before);
      await engine.ask(`make ${move}`);
    }
  }
}

async function main() {
  stockfish.send('uci');
  await stockfish.until((l) => l === 'uciok');
  const random = makeRandom(seed);
  for (let i = 0; i < playouts; ++i) await playout(i, random);
  engine.send('quit');
  stockfish.send('quit');
  console.log(`${playouts} playouts, ${positions} positions, ${stockfishChecks} Stockfish divides (depth ${divideDepth}), ${mates} mates, ${stalemates} stalemates, ${takeBacks} take-backs, ${differences.length} differences`);
  for (const d of differences.slice(0, maxReported)) console.log(JSON.stringify(d));
  process.exit(differences.length ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(2); });
