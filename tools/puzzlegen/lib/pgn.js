'use strict';
// Reads PGN files into { headers, sans } records; only what replaying needs.
const fs = require('fs');

function splitGames(text) {
  const games = [];
  let cur = null;
  let inMoves = false;
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line.startsWith('[') && (!cur || inMoves)) {
      cur = { headerLines: [], moveText: '' };
      games.push(cur);
      inMoves = false;
    }
    if (!cur) continue;
    if (line.startsWith('[') && !inMoves) cur.headerLines.push(line);
    else if (line.length) { inMoves = true; cur.moveText += ' ' + line; }
  }
  return games;
}

function parseHeaders(lines) {
  const h = {};
  for (const l of lines) {
    const m = /^\[(\w+)\s+"(.*)"\]$/.exec(l);
    if (m) h[m[1]] = m[2];
  }
  return h;
}

// Strips comments, variations, NAGs, move numbers and results.
function sanTokens(moveText) {
  let s = moveText.replace(/\{[^}]*\}/g, ' ').replace(/;[^\n]*/g, ' ');
  let prev;
  do { prev = s; s = s.replace(/\([^()]*\)/g, ' '); } while (s !== prev);
  return s.split(/\s+/)
    .map((t) => t.replace(/^\d+\.(\.\.)?/, '').replace(/[!?]+$/, ''))
    .filter((t) => t && !/^\$\d+$/.test(t) && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(t) && !/^\d+\.*$/.test(t));
}

function readPgnFile(path) {
  return splitGames(fs.readFileSync(path, 'latin1')).map((g) => ({
    headers: parseHeaders(g.headerLines),
    sans: sanTokens(g.moveText),
  }));
}

module.exports = { readPgnFile, sanTokens };
