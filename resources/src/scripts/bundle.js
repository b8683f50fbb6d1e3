// The calculator and diff script: defines the global `bundle` with
//   mathEvaluate(text)  evaluates every line of `text`; gives the results as one text
//                       ("[r1, r2]" for several), or undefined when there is nothing to show;
//   diffChars / diffWords / diffLines / diffSentences / diffJson / diffCss (oldText, newText)
//                       give arrays of plain { value, added, removed } objects.
import { all, create } from 'mathjs';
import { diffChars, diffCss, diffJson, diffLines, diffSentences, diffWords } from 'diff';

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

function differ(diff) {
  return (oldText, newText) => plainParts(diff(String(oldText), String(newText)));
}

globalThis.bundle = {
  mathEvaluate,
  diffChars: differ(diffChars),
  diffWords: differ(diffWords),
  diffLines: differ(diffLines),
  diffSentences: differ(diffSentences),
  diffJson: differ(diffJson),
  diffCss: differ(diffCss),
};
