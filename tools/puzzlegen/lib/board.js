'use strict';
// chess.js helpers for coordinate moves (e2e4, e7e8q).
const { Chess } = require('chess.js');

function toObj(uci) {
  const o = { from: uci.slice(0, 2), to: uci.slice(2, 4) };
  if (uci.length > 4) o.promotion = uci[4];
  return o;
}

// Plays a coordinate move; returns the chess.js move or null when illegal.
function play(game, uci) {
  try { return game.move(toObj(uci)); } catch { return null; }
}

function lan(m) { return m.from + m.to + (m.promotion || ''); }

// All legal moves that give checkmate at once.
function matingMoves(game) {
  return game.moves({ verbose: true }).filter((m) => m.san.endsWith('#')).map(lan);
}

// Position identity: placement, side, castling, en-passant square. chess.js
// only writes an en-passant square when a capture there is legal.
function positionKey(fen) { return fen.split(' ').slice(0, 4).join(' '); }

module.exports = { Chess, play, lan, matingMoves, positionKey, toObj };
