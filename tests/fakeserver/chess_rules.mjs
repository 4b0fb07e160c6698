// The fake server's move check: one JSON request per line on standard input,
// one JSON answer per line on standard output.
//   {"fen": FEN, "moves": ["e2e4", ...], "move": "e7e5"}
//   -> {"ok": true, "fen": FEN after it, "end": "mate" | "stalemate" | "draw" | null}
//   -> {"ok": false, "error": text}
// "moves" are played from "fen" first (all must be legal); "move" may be absent.
// {"fen", "sans": ["e2e4", ...]} -> {"ok": true, "fen", "sans": ["e4", ...]}
import { Chess } from "chess.js";
import { createInterface } from "node:readline";

function play(chess, uci) {
  if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(uci)) throw new Error(`Invalid move ${uci}`);
  const move = { from: uci.slice(0, 2), to: uci.slice(2, 4) };
  if (uci.length === 5) move.promotion = uci[4];
  try {
    chess.move(move);
  } catch {
    throw new Error(`Piece on ${move.from} cannot move to ${move.to}`);
  }
}

function answer(request) {
  const chess = new Chess(request.fen);
  for (const uci of request.moves || []) play(chess, uci);
  if (request.move) play(chess, request.move);
  if (request.sans) {
    const sans = [];
    for (const uci of request.sans) {
      play(chess, uci);
      sans.push(chess.history().at(-1));
    }
    return { ok: true, fen: chess.fen(), sans };
  }
  let end = null;
  if (chess.isCheckmate()) end = "mate";
  else if (chess.isStalemate()) end = "stalemate";
  else if (chess.isInsufficientMaterial() || chess.isThreefoldRepetition()) end = "draw";
  return { ok: true, fen: chess.fen(), end, turn: chess.turn() };
}

const lines = createInterface({ input: process.stdin });
lines.on("line", (line) => {
  let out;
  try {
    out = answer(JSON.parse(line));
  } catch (e) {
    out = { ok: false, error: String(e.message || e) };
  }
  process.stdout.write(JSON.stringify(out) + "\n");
});
