// Runs the Khronos glTF validator on .gltf and .glb files, with the files
// they name beside them, and prints each file's counts of errors, warnings,
// infos and hints with the codes behind them.
//   node validate.js [--expect-errors] FILE...
// Exits 0 when no file has an error (with --expect-errors: when every file
// has one), 1 otherwise, 2 for a file that cannot be read or validated.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const args = process.argv.slice(2);
const expectErrors = args[0] === '--expect-errors';
const files = expectErrors ? args.slice(1) : args;
if (files.length === 0) {
  console.error('usage: node validate.js [--expect-errors] FILE...');
  process.exit(2);
}

async function validate(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 0,
    writeTimestamp: false,
    externalResourceFunction: (uri) =>
      fs.promises.readFile(path.resolve(path.dirname(file), decodeURIComponent(uri))).then((b) => new Uint8Array(b)),
  });
  const issues = report.issues;
  const codes = new Map();
  for (const m of issues.messages) {
    const seen = codes.get(m.code) || { severity: m.severity, count: 0, first: m };
    seen.count += 1;
    codes.set(m.code, seen);
  }
  const names = ['error', 'warning', 'info', 'hint'];
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ${issues.numInfos} infos, ` +
              `${issues.numHints} hints`);
  for (const [code, seen] of codes) {
    console.log(`  ${names[seen.severity]} ${code} x${seen.count}: ${seen.first.message}` +
                (seen.first.pointer ? ` (${seen.first.pointer})` : ''));
  }
  return issues.numErrors;
}

(async () => {
  let wrong = 0;
  for (const file of files) {
    let errors;
    try {
      errors = await validate(file);
    } catch (e) {
      console.error(`${file}: cannot be validated: ${e}`);
      process.exit(2);
    }
    if (expectErrors ? errors === 0 : errors > 0) wrong += 1;
  }
  process.exit(wrong ? 1 : 0);
})();
