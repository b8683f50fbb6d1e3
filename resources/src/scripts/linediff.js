// A fast comparison by lines for large texts, and a way to refine its changes with a finer
// comparison.
//
// Lines (each with its line break) become integer ids; lines that occur only on one side can
// never match and are set aside first; the rest go through the linear-space O(ND) difference
// algorithm (middle snake, divide and conquer) over typed arrays. The result is a shortest
// edit script, in the run shape of the other comparisons: { value, added, removed }.

// The lines of `text` (each with its line break) as start offsets: line i is
// [starts[i], starts[i + 1]).
function lineStarts(text) {
  const starts = [0];
  let at = text.indexOf('\n');
  while (at >= 0) {
    starts.push(at + 1);
    at = text.indexOf('\n', at + 1);
  }
  if (starts[starts.length - 1] !== text.length) {
    starts.push(text.length);
  }
  return Int32Array.from(starts);
}

// An id per distinct line of both texts (equal lines, equal ids), found through a hash table
// over the texts themselves, so no line is copied out; `sides[id]` says which texts have it
// (1: first, 2: second, 3: both).
function lineIds(textA, startsA, textB, startsB) {
  const total = startsA.length + startsB.length;
  let capacity = 16;
  while (capacity < total * 2) {
    capacity *= 2;
  }
  const mask = capacity - 1;
  const slots = new Int32Array(capacity).fill(-1);
  const entryText = [];
  const entryStart = [];
  const entryLength = [];
  const entryHash = [];
  const sides = [];
  const same = (text, start, length, id) => {
    const other = entryText[id];
    const otherStart = entryStart[id];
    for (let k = 0; k < length; k++) {
      if (text.charCodeAt(start + k) !== other.charCodeAt(otherStart + k)) {
        return false;
      }
    }
    return true;
  };
  const toIds = (text, starts, side) => {
    const ids = new Int32Array(starts.length - 1);
    for (let line = 0; line + 1 < starts.length; line++) {
      const start = starts[line];
      const end = starts[line + 1];
      let hash = 0;
      for (let k = start; k < end; k++) {
        hash = (Math.imul(hash, 31) + text.charCodeAt(k)) | 0;
      }
      const length = end - start;
      let slot = hash & mask;
      let id = slots[slot];
      while (id !== -1) {
        if (entryHash[id] === hash && entryLength[id] === length && same(text, start, length, id)) {
          break;
        }
        slot = (slot + 1) & mask;
        id = slots[slot];
      }
      if (id === -1) {
        id = entryHash.length;
        slots[slot] = id;
        entryText.push(text);
        entryStart.push(start);
        entryLength.push(length);
        entryHash.push(hash);
        sides.push(0);
      }
      sides[id] |= side;
      ids[line] = id;
    }
    return ids;
  };
  const idsA = toIds(textA, startsA, 1);
  const idsB = toIds(textB, startsB, 2);
  return { idsA, idsB, sides };
}

// Marks in `deleted` / `inserted` (Uint8Array over a and b) a shortest edit script turning
// a[aLo, aHi) into b[bLo, bHi).
function compare(a, aLo, aHi, b, bLo, bHi, deleted, inserted, v1, v2) {
  while (aLo < aHi && bLo < bHi && a[aLo] === b[bLo]) {
    aLo++;
    bLo++;
  }
  while (aLo < aHi && bLo < bHi && a[aHi - 1] === b[bHi - 1]) {
    aHi--;
    bHi--;
  }
  if (aLo === aHi) {
    inserted.fill(1, bLo, bHi);
    return;
  }
  if (bLo === bHi) {
    deleted.fill(1, aLo, aHi);
    return;
  }
  const split = middleSnake(a, aLo, aHi, b, bLo, bHi, v1, v2);
  if (split === null) {
    deleted.fill(1, aLo, aHi);
    inserted.fill(1, bLo, bHi);
    return;
  }
  compare(a, aLo, split[0], b, bLo, split[1], deleted, inserted, v1, v2);
  compare(a, split[0], aHi, b, split[1], bHi, deleted, inserted, v1, v2);
}

// A point (x, y) that a shortest edit path of a[aLo, aHi) -> b[bLo, bHi) goes through, strictly
// inside the problem, or null when the two share nothing.
function middleSnake(a, aLo, aHi, b, bLo, bHi, v1, v2) {
  const n = aHi - aLo;
  const m = bHi - bLo;
  const maxD = Math.ceil((n + m) / 2);
  const offset = maxD;
  const length = 2 * maxD;
  v1.fill(-1, 0, length + 2);
  v2.fill(-1, 0, length + 2);
  v1[offset + 1] = 0;
  v2[offset + 1] = 0;
  const delta = n - m;
  const front = delta % 2 !== 0;
  let k1start = 0;
  let k1end = 0;
  let k2start = 0;
  let k2end = 0;
  for (let d = 0; d < maxD; d++) {
    for (let k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
      const k1Offset = offset + k1;
      let x1;
      if (k1 === -d || (k1 !== d && v1[k1Offset - 1] < v1[k1Offset + 1])) {
        x1 = v1[k1Offset + 1];
      } else {
        x1 = v1[k1Offset - 1] + 1;
      }
      let y1 = x1 - k1;
      while (x1 < n && y1 < m && a[aLo + x1] === b[bLo + y1]) {
        x1++;
        y1++;
      }
      v1[k1Offset] = x1;
      if (x1 > n) {
        k1end += 2;
      } else if (y1 > m) {
        k1start += 2;
      } else if (front) {
        const k2Offset = offset + delta - k1;
        if (k2Offset >= 0 && k2Offset < length && v2[k2Offset] !== -1) {
          if (x1 >= n - v2[k2Offset]) {
            return [aLo + x1, bLo + y1];
          }
        }
      }
    }
    for (let k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
      const k2Offset = offset + k2;
      let x2;
      if (k2 === -d || (k2 !== d && v2[k2Offset - 1] < v2[k2Offset + 1])) {
        x2 = v2[k2Offset + 1];
      } else {
        x2 = v2[k2Offset - 1] + 1;
      }
      let y2 = x2 - k2;
      while (x2 < n && y2 < m && a[aHi - x2 - 1] === b[bHi - y2 - 1]) {
        x2++;
        y2++;
      }
      v2[k2Offset] = x2;
      if (x2 > n) {
        k2end += 2;
      } else if (y2 > m) {
        k2start += 2;
      } else if (!front) {
        const k1Offset = offset + delta - k2;
        if (k1Offset >= 0 && k1Offset < length && v1[k1Offset] !== -1) {
          const x1 = v1[k1Offset];
          const y1 = offset + x1 - k1Offset;
          if (x1 >= n - x2) {
            return [aLo + x1, bLo + y1];
          }
        }
      }
    }
  }
  return null;
}

function push(runs, value, added, removed) {
  if (value.length === 0) {
    return;
  }
  const last = runs[runs.length - 1];
  if (last && last.added === added && last.removed === removed) {
    last.value += value;
  } else {
    runs.push({ value, added, removed });
  }
}

// The runs of a comparison by lines: common lines, then within each change the removed lines
// before the added ones. Each run is one slice of its text.
export function diffLinesFast(oldText, newText) {
  const textA = String(oldText);
  const textB = String(newText);
  const startsA = lineStarts(textA);
  const startsB = lineStarts(textB);
  const countA = startsA.length - 1;
  const countB = startsB.length - 1;
  const { idsA, idsB, sides } = lineIds(textA, startsA, textB, startsB);
  // Only lines present on both sides take part in the search; the others are changes anyway.
  const deleted = new Uint8Array(countA);
  const inserted = new Uint8Array(countB);
  const keptA = [];
  const keptB = [];
  for (let i = 0; i < countA; i++) {
    if (sides[idsA[i]] === 3) {
      keptA.push(i);
    } else {
      deleted[i] = 1;
    }
  }
  for (let j = 0; j < countB; j++) {
    if (sides[idsB[j]] === 3) {
      keptB.push(j);
    } else {
      inserted[j] = 1;
    }
  }
  const ka = new Int32Array(keptA.length);
  const kb = new Int32Array(keptB.length);
  keptA.forEach((index, k) => { ka[k] = idsA[index]; });
  keptB.forEach((index, k) => { kb[k] = idsB[index]; });
  const kDeleted = new Uint8Array(ka.length);
  const kInserted = new Uint8Array(kb.length);
  const size = ka.length + kb.length + 4;
  compare(ka, 0, ka.length, kb, 0, kb.length, kDeleted, kInserted, new Int32Array(size), new Int32Array(size));
  kDeleted.forEach((flag, k) => { if (flag) deleted[keptA[k]] = 1; });
  kInserted.forEach((flag, k) => { if (flag) inserted[keptB[k]] = 1; });

  const runs = [];
  let i = 0;
  let j = 0;
  while (i < countA || j < countB) {
    const fromA = i;
    const fromB = j;
    while (i < countA && deleted[i]) {
      i++;
    }
    while (j < countB && inserted[j]) {
      j++;
    }
    if (i === fromA && j === fromB) {
      while (i < countA && j < countB && !deleted[i] && !inserted[j]) {
        i++;
        j++;
      }
      push(runs, textA.slice(startsA[fromA], startsA[i]), false, false);
    } else {
      push(runs, textA.slice(startsA[fromA], startsA[i]), false, true);
      push(runs, textB.slice(startsB[fromB], startsB[j]), true, false);
    }
  }
  return runs;
}

// The runs of `diff` over the two texts, with the texts first aligned by lines: only the
// changed stretches go through `diff`, so a large text with few changes is compared quickly.
export function refinedByLines(diff, oldText, newText) {
  const runs = [];
  const lines = diffLinesFast(oldText, newText);
  for (let index = 0; index < lines.length; index++) {
    const run = lines[index];
    if (!run.added && !run.removed) {
      push(runs, run.value, false, false);
      continue;
    }
    let removed = '';
    let added = '';
    while (index < lines.length && (lines[index].added || lines[index].removed)) {
      if (lines[index].removed) {
        removed += lines[index].value;
      } else {
        added += lines[index].value;
      }
      index++;
    }
    index--;
    for (const part of diff(removed, added)) {
      push(runs, part.value, part.added, part.removed);
    }
  }
  return runs;
}
