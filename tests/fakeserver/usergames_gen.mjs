// Seeded random games for the fake server's game export: SAN moves, the
// final FEN and a clock per ply, from chess.js. Moves that castle, take en
// passant or promote are preferred, so every export holds such games.
//
// usage: node usergames_gen.mjs CHESSJS_MODULE COUNT SEED [SAN-LIST...]
// Each SAN list (moves joined by blanks) is played as given, before the
// random games. JSON on stdout.

const [modulePath, countText, seedText, ...fixed] = process.argv.slice(2);
const { Chess } = await import(modulePath);

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const random = mulberry32(Number(seedText));
const games = [];

function finish(chess, record) {
  record.fen = chess.fen();
  record.mate = chess.isCheckmate();
  record.stalemate = chess.isStalemate();
  record.draw = chess.isDraw();
  games.push(record);
}

for (const list of fixed) {
  const chess = new Chess();
  const record = { san: [], clocks: [] };
  let clock = 180 * 100;
  for (const san of list.split(' ')) {
    record.san.push(chess.move(san).san);
    clock -= 300;
    record.clocks.push(clock);
  }
  finish(chess, record);
}

for (let g = 0; g < Number(countText); ++g) {
  const chess = new Chess();
  const maxPlies = 30 + Math.floor(random() * 90);
  const initial = 180 * 100;
  const clocks = [initial, initial];
  const record = { san: [], clocks: [] };
  while (!chess.isGameOver() && record.san.length < maxPlies) {
    const moves = chess.moves({ verbose: true });
    const special = moves.filter((m) => /[kqep]/.test(m.flags));
    const pick = special.length && random() < 0.7 ? special : moves;
    const move = pick[Math.floor(random() * pick.length)];
    chess.move(move.san);
    const side = record.san.length % 2;
    clocks[side] = Math.max(0, clocks[side] - Math.floor(random() * 600) + 200);
    record.san.push(move.san);
    record.clocks.push(clocks[side]);
  }
  finish(chess, record);
}
process.stdout.write(JSON.stringify(games));
