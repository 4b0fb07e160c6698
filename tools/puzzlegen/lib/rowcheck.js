'use strict';
// Checks of one puzzle row. staticCheck needs no engine: form, legality,
// final mate, under-promotion, theme, position keys. engineCheck proves the
// solution by exact search and asks Stockfish for a second opinion.
const { Chess, play, positionKey } = require('./board');
const { certify } = require('./certify');
const { Engine } = require('./uci');

const FEN_FORM = /^\S+ [wb] \S+ \S+ \d+ \d+$/;
const MOVE_FORM = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const THEMES = { 1: 'mateIn1', 2: 'mateIn2', 3: 'mateIn3', 4: 'mateIn4' };

function depthFor(r) { return 2 * r + 6; }

function staticCheck(row) {
  const faults = [];
  const keys = [];
  const { FEN: fen, Moves: movesText, Themes: theme } = row;
  if (typeof fen !== 'string' || !FEN_FORM.test(fen)) return { faults: ['fen: not a full FEN with single blanks'], keys };
  let game;
  try { game = new Chess(fen); } catch (e) { return { faults: [`fen: ${e.message}`], keys }; }
  if (game.fen() !== fen) faults.push(`fen: not in normal form (${game.fen()})`);
  keys.push(positionKey(game.fen()));
  const moves = typeof movesText === 'string' ? movesText.split(' ') : [];
  if (!moves.length || moves.some((m) => !MOVE_FORM.test(m))) return { faults: [...faults, 'moves: not coordinate moves joined by single blanks'], keys };
  if (moves.length % 2 !== 0 || moves.length < 2 || moves.length > 8) faults.push(`moves: ${moves.length} moves do not end with a user move of a mate in 1-4`);
  const k = moves.length / 2;
  if (theme !== THEMES[k]) faults.push(`theme: ${theme} for ${moves.length} moves`);
  for (let i = 0; i < moves.length; i++) {
    if (game.isGameOver()) { faults.push(`moves: game over before move ${i}`); break; }
    const userMove = i % 2 === 1;
    if (userMove && moves[i].length === 5 && moves[i][4] !== 'q') faults.push(`underpromotion: user move ${i} ${moves[i]}`);
    if (!play(game, moves[i])) { faults.push(`illegal: move ${i} ${moves[i]}`); return { faults, keys }; }
    if (i === 0) keys.push('>' + positionKey(game.fen()));
  }
  if (!game.isCheckmate()) faults.push(game.isStalemate() ? 'end: stalemate' : 'end: not checkmate');
  return { faults, keys };
}

// The exact proof, then Stockfish as a second opinion: with r moves left it
// must see no mate shorter than r, and none within r once the stored move is
// excluded (searchmoves). Failing to find the mate is no fault: it is a
// search with pruning, the proof already showed the mate exists.
async function engineCheck(engine, row) {
  const moves = row.Moves.split(' ');
  const faults = certify(row.FEN, moves).faults.slice();
  const k = moves.length / 2;
  const game = new Chess(row.FEN);
  play(game, moves[0]);
  await engine.newGame();
  for (let i = 1; i < moves.length; i += 2) {
    const r = k - (i - 1) / 2;
    const stored = moves[i];
    if (r === 1) break;
    const fen = game.fen();
    const all = await engine.search(fen, [], `depth ${depthFor(r)}`, 1);
    const top = all.lines[0];
    if (top && top.score.mate > 0 && top.score.mate < r) faults.push(`engine-faster: ${all.best} mates in ${top.score.mate}, not ${r}, at user move ${i}`);
    const rest = game.moves({ verbose: true }).map((m) => m.from + m.to + (m.promotion || '')).filter((m) => m !== stored);
    if (rest.length) {
      const alt = await engine.search(fen, [], `depth ${depthFor(r)} searchmoves ${rest.join(' ')}`, 1);
      const at = alt.lines[0];
      if (at && at.score.mate > 0 && at.score.mate <= r) faults.push(`engine-ambiguous: ${alt.best} mates in ${at.score.mate} at user move ${i}`);
    }
    play(game, stored);
    play(game, moves[i + 1]);
  }
  return faults;
}

if (process.argv[2] === '--worker') {
  (async () => {
    const engine = new Engine();
    await engine.init({ Threads: 1, Hash: 16 });
    process.on('message', async (m) => {
      if (m.type === 'stop') { await engine.quit(); process.exit(0); }
      const faults = [];
      for (const { i, r } of m.rows) {
        for (const f of await engineCheck(engine, r)) faults.push({ row: i, fault: f });
      }
      process.send({ type: 'result', faults, count: m.rows.length, rows: m.rows.map((x) => x.i) });
    });
    process.send({ type: 'ready' });
  })();
}

module.exports = { staticCheck, engineCheck };
