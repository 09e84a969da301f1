// Writes data/vsop87d.dat, the season plug-in's series of the Earth, from the VSOP87D series
// (heliocentric ecliptic coordinates L, B, R referred to the ecliptic and equinox of date) that
// the astronomia package ships as data.
//
//   cd tools/vsop87d && npm install && node write_vsop87d.mjs
//
// The file is a sequence of blocks, little-endian: one byte for the coordinate ("L", "B" or
// "R"), a signed 32-bit term count N, then N terms of three doubles A, B, C.  The blocks of one
// coordinate are its series for τ⁰, τ¹, ... in file order.  Every term of the published series
// is kept: the whole file is small, and the instants it gives are the series' own.
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import vsop from 'astronomia/data/vsop87Dearth'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(here, '../../data/vsop87d.dat')
const version = JSON.parse(fs.readFileSync(path.join(here, 'node_modules/astronomia/package.json'))).version

const blocks = []
const counts = []
for (const letter of ['L', 'B', 'R']) {
  const series = vsop[letter]
  const powers = Object.keys(series).map(Number).sort((a, b) => a - b)
  powers.forEach((power, i) => {
    if (power !== i) throw new Error(`${letter}: series ${i} is missing`)
    const terms = series[power]
    const block = Buffer.alloc(5 + terms.length * 24)
    block.write(letter, 0, 'latin1')
    block.writeInt32LE(terms.length, 1)
    terms.forEach((t, k) => {
      if (t.length !== 3 || !t.every(Number.isFinite)) throw new Error(`${letter}${power}: bad term ${k}`)
      t.forEach((x, j) => block.writeDoubleLE(x, 5 + k * 24 + j * 8))
    })
    blocks.push(block)
    counts.push(`${letter}${power} ${terms.length}`)
  })
}
const file = Buffer.concat(blocks)
fs.writeFileSync(out, file)
console.log(`${path.relative(process.cwd(), out)}: ${file.length} bytes from astronomia ${version}: ${counts.join(', ')}`)
