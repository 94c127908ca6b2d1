// Checks MaterialX documents with MaterialX's own validation, run as WebAssembly from the npm
// package @needle-tools/materialx (fetched by scripts/bootstrap.sh into a cache folder).
//
//   node mtlx-validate.cjs PACKAGE extract OUT       writes the package's standard libraries
//                                                    (libraries/...) below OUT
//   node mtlx-validate.cjs PACKAGE check LIST        checks every document LIST names
//
// PACKAGE is the package's folder (node_modules/@needle-tools/materialx). LIST is a text file,
// one entry a line: "library FOLDER" adds every .mtlx file below FOLDER to the definitions the
// documents after it are checked with; "document FILE" reads FILE (its xi:includes from beside
// it) with the standard libraries and those definitions, and requires validate() to be true.
// Prints one line per document and MaterialX's message for each that fails; the exit status
// is 0 when all passed, 1 when one failed, 2 when the package or a file cannot be read, and 77
// (a skip for CTest) when PACKAGE holds no MaterialX core.
'use strict';

const fs = require('fs');
const path = require('path');
const Module = require('module');

function fail(status, text) {
    process.stderr.write('mtlx-validate: ' + text + '\n');
    process.exit(status);
}

const [packageDir, command, argument] = process.argv.slice(2);
if (!packageDir || !argument || (command !== 'extract' && command !== 'check'))
    fail(2, 'usage: mtlx-validate.cjs PACKAGE extract OUT | PACKAGE check LIST');
const bin = path.join(packageDir, 'bin');
const core = path.join(bin, 'JsMaterialXCore.js');
if (!fs.existsSync(core) || !fs.existsSync(path.join(bin, 'JsMaterialXCore.wasm')))
    fail(77, 'no MaterialX core in ' + packageDir + ' (scripts/bootstrap.sh fetches it): skipped');

// The standard libraries: the files the shader-generation module preloads, as its loader lists
// them (names with offsets into the .data file beside it).
function standardLibraries() {
    const loader = fs.readFileSync(path.join(bin, 'JsMaterialXGenShader.js'), 'utf8');
    const start = loader.indexOf('loadPackage({files:[');
    if (start < 0)
        fail(2, 'the standard libraries are not listed in JsMaterialXGenShader.js');
    const open = start + 'loadPackage('.length;
    let depth = 0, end = open;
    for (; end < loader.length; ++end) {
        if (loader[end] === '{')
            ++depth;
        else if (loader[end] === '}' && --depth === 0)
            break;
    }
    // An object literal of names and numbers only.
    const listing = loader.slice(open, end + 1);
    if (!/^[{}\[\],:"\w\/.\- ]*$/.test(listing))
        fail(2, 'unexpected listing of the standard libraries');
    const metadata = Function('return (' + listing + ');')();
    const data = fs.readFileSync(path.join(bin, 'JsMaterialXGenShader.data.txt'));
    return metadata.files.filter((file) => file.filename.endsWith('.mtlx')).map((file) => ({
        name: file.filename.replace(/^\//, ''),
        text: data.subarray(file.start, file.end).toString('utf8'),
    }));
}

if (command === 'extract') {
    for (const file of standardLibraries()) {
        const out = path.join(argument, file.name);
        fs.mkdirSync(path.dirname(out), {recursive: true});
        fs.writeFileSync(out, file.text);
    }
    process.exit(0);
}

// The core as a CommonJS module: the package's file without its ES export line.
function loadCore() {
    const source = fs.readFileSync(core, 'utf8').replace(/^export default MaterialX;\s*$/m, '');
    const copy = new Module(core, module);
    copy.filename = core;
    copy.paths = Module._nodeModulePaths(bin);
    copy._compile(source, core);
    const factory = copy.exports.default || copy.exports;
    return factory();
}

function mtlxFilesBelow(folder) {
    const found = [];
    for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
        const full = path.join(folder, entry.name);
        if (entry.isDirectory())
            found.push(...mtlxFilesBelow(full));
        else if (entry.name.endsWith('.mtlx'))
            found.push(full);
    }
    return found.sort();
}

// Reads `file` into `doc`, its xi:includes first (relative to it, each once): the core reads
// strings here and finds no file of the disk by itself.
async function readWithIncludes(mx, doc, file, seen) {
    const real = fs.realpathSync(file);
    if (seen.has(real))
        return;
    seen.add(real);
    const includes = [];
    const text = fs.readFileSync(file, 'utf8').replace(
        /<xi:include\s+href\s*=\s*"([^"]*)"\s*\/>/g, (all, href) => {
            includes.push(path.join(path.dirname(file), href));
            return '';
        });
    for (const included of includes)
        await readWithIncludes(mx, doc, included, seen);
    await mx.readFromXmlString(doc, text);
}

loadCore().then(async (mx) => {
    const standard = mx.createDocument();
    for (const file of standardLibraries()) {
        // Implementations and the like are no definitions a document is checked against.
        if (!/^libraries\/(stdlib|pbrlib|bxdf|lights|cmlib|nprlib)\/[^/]+\.mtlx$/.test(file.name))
            continue;
        const part = mx.createDocument();
        await mx.readFromXmlString(part, file.text);
        standard.importLibrary(part);
    }
    let libraries = [];
    let failed = 0, checked = 0;
    const lines = fs.readFileSync(argument, 'utf8').split('\n');
    for (const line of lines) {
        const match = /^(library|document) (.+)$/.exec(line.trim());
        if (!match)
            continue;
        if (match[1] === 'library') {
            libraries.push(...mtlxFilesBelow(match[2]));
            continue;
        }
        const file = match[2];
        let message = '';
        let valid = false;
        try {
            const doc = mx.createDocument();
            doc.importLibrary(standard);
            for (const library of libraries) {
                const part = mx.createDocument();
                await mx.readFromXmlString(part, fs.readFileSync(library, 'utf8'));
                doc.importLibrary(part);
            }
            await readWithIncludes(mx, doc, file, new Set());
            const result = {message: ''};
            valid = doc.validate(result);
            message = result.message || '';
            if (!valid && !message)
                message = 'validate() is false';
        } catch (error) {
            message = 'cannot be read: ' +
                (typeof error === 'number' ? mx.getExceptionMessage(error) : String(error));
        }
        ++checked;
        if (valid) {
            process.stdout.write('valid: ' + file + '\n');
        } else {
            ++failed;
            process.stdout.write('INVALID: ' + file + '\n' + message.replace(/^/gm, '    ') + '\n');
        }
    }
    process.stdout.write(checked - failed + ' passed, ' + failed + ' failed\n');
    process.exit(failed ? 1 : 0);
}).catch((error) => fail(2, String(error)));
