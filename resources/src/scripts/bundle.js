// The calculator and diff script: defines the global `bundle` with
//   mathEvaluate(text)  evaluates every line of `text`; gives the results as one text
//                       ("[r1, r2]" for several), or undefined when there is nothing to show;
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

function mathEvaluate(text) {
  math = math || create(all);
  const result = math.evaluate(String(text));
  if (result === undefined) {
    return undefined;
  }
  if (result !== null && typeof result === 'object' && Array.isArray(result.entries) && result.isResultSet) {
    return '[' + result.entries.map(show).join(', ') + ']';
  }
  return show(result);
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
