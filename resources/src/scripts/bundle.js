// The calculator and diff script: defines the global `bundle` with
//   mathEvaluate(text)  evaluates every line of `text`; gives the results as one text
//                       ("[r1, r2]" for several; a line that cannot be read gives a blank
//                       entry), or undefined when there is nothing to show;
//   diffChars / diffWords / diffLines / diffSentences / diffJson / diffCss (oldText, newText)
//                       give arrays of plain { value, added, removed } objects; large texts
//                       are aligned by lines first.
import { all, create } from 'mathjs';
import { diffChars, diffCss, diffJson, diffLines, diffSentences, diffWordsWithSpace } from 'diff';
import { diffLinesFast, refinedByLines } from './linediff.js';

// From this many UTF-16 units (both texts together) a comparison is first aligned by lines
// (linediff.js): the general algorithms grow with length times changes and would take seconds
// on a few hundred kilobytes.
const largeTexts = 100000;

// The math library is made on the first evaluation: building all its functions is most of the
// cost of loading this script, and the diff functions do not need it.
let math = null;

function show(value) {
  return math.format(value, { precision: 14 });
}

// The texts of one evaluation's results: none, one, or one per line of a result set.
function shownResults(result) {
  if (result === undefined) {
    return [];
  }
  if (result !== null && typeof result === 'object' && Array.isArray(result.entries) && result.isResultSet) {
    return result.entries.map(show);
  }
  return [show(result)];
}

// One line the library cannot read would otherwise cost the results of every other line: then
// each line is evaluated on its own, in one scope (so a name defined above stays known), and a
// line that fails gives an empty row in its place; none at all when no line can be read.
function evaluateLineByLine(text) {
  const scope = {};
  const results = [];
  let failed = 0;
  for (const line of text.split(/\r\n|\r|\n/)) {
    if (line.trim() === '') {
      continue;
    }
    try {
      results.push(...shownResults(math.evaluate(line, scope)));
    } catch (error) {
      results.push(' '); // a blank piece stays a row of its own
      failed += 1;
    }
  }
  return failed === results.length ? [] : results;
}

function mathEvaluate(text) {
  math = math || create(all);
  const source = String(text);
  let results;
  try {
    results = shownResults(math.evaluate(source));
  } catch (error) {
    results = evaluateLineByLine(source);
    if (results.length === 0) {
      throw error; // nothing readable: the error is the answer, as for one line
    }
  }
  if (results.length === 0) {
    return undefined;
  }
  return results.length === 1 ? results[0] : '[' + results.join(', ') + ']';
}

function plainParts(changes) {
  return (changes || []).map((change) => ({
    value: String(change.value),
    added: change.added === true,
    removed: change.removed === true,
  }));
}

function differ(diff, large = (a, b) => refinedByLines(diff, a, b)) {
  return (oldText, newText) => {
    const a = String(oldText);
    const b = String(newText);
    return plainParts(a.length + b.length >= largeTexts ? large(a, b) : diff(a, b));
  };
}

globalThis.bundle = {
  mathEvaluate,
  diffChars: differ(diffChars),
  // Whitespace is compared too, so that the runs spell both texts exactly (the plain word
  // comparison gives common runs the second text's spacing).
  diffWords: differ(diffWordsWithSpace),
  diffLines: differ(diffLines, diffLinesFast),
  diffSentences: differ(diffSentences),
  diffJson: differ(diffJson),
  diffCss: differ(diffCss),
};
