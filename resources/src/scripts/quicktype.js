// The model generator script: fills the host's `window` object (the host defines it, with
// setTimeout, clearTimeout and console, before this script runs) with
//   jsonInputForTargetLanguage(languageName)  a JSON input; addSourceSync({ name, samples })
//   InputData                                 its addInput(jsonInput) collects the inputs
//   quicktype({ inputData, lang, rendererOptions, allPropertiesOptional })
//                                             a promise of { lines } (the generated source)
import { InputData, jsonInputForTargetLanguage, quicktype } from 'quicktype-core';

window.jsonInputForTargetLanguage = jsonInputForTargetLanguage;
window.InputData = InputData;
window.quicktype = quicktype;
