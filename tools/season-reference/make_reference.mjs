// Writes tests/fixtures/season/reference_seasons.csv: the instants of the March equinox, the June
// solstice, the September equinox and the December solstice of every year from 1000 to 3000, for
// the season plug-in's tests.  It is compiled into nothing.
//
//   cd tools/season-reference && npm install && node make_reference.mjs
//
// Each row is one year: the four instants as Julian dates in terrestrial (dynamical) time and
// then in universal time (with its own ΔT model) from astronomy-engine, an independent
// ephemeris (VSOP87 truncated, IAU 2006 precession, IAU 2000B nutation; MIT licence); then the
// four in dynamical time from astronomia's solstice.*2 (Meeus's method on the full VSOP87B
// series with IAU 1976 precession; MIT licence), which shares the plug-in's method but neither
// its code nor its version of the series.
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import * as Astronomy from 'astronomy-engine'
import { solstice, planetposition } from 'astronomia'
import vsop87B from 'astronomia/data/vsop87Bearth'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(here, '../../tests/fixtures/season/reference_seasons.csv')
const versionOf = (name) => JSON.parse(fs.readFileSync(path.join(here, 'node_modules', name, 'package.json'))).version
const version = versionOf('astronomy-engine')
const meeusVersion = versionOf('astronomia')
const earth = new planetposition.Planet(vsop87B)

const kJ2000 = 2451545.0
const lines = [
  `# astronomy-engine ${version} (npm, MIT) Seasons(year); astronomia ${meeusVersion} (npm, MIT) solstice.*2 with VSOP87B; written by tools/season-reference/make_reference.mjs`,
  'year,march_tt,june_tt,september_tt,december_tt,march_ut,june_ut,september_ut,december_ut,' +
    'meeus_march_tt,meeus_june_tt,meeus_september_tt,meeus_december_tt'
]
for (let year = 1000; year <= 3000; ++year) {
  const s = Astronomy.Seasons(year)
  const instants = [s.mar_equinox, s.jun_solstice, s.sep_equinox, s.dec_solstice]
  const tt = instants.map((t) => (kJ2000 + t.tt).toFixed(6))
  const ut = instants.map((t) => (kJ2000 + t.ut).toFixed(6))
  const meeus = [solstice.march2, solstice.june2, solstice.september2, solstice.december2]
    .map((f) => f(year, earth).toFixed(6))
  lines.push([year, ...tt, ...ut, ...meeus].join(','))
}
fs.writeFileSync(out, lines.join('\n') + '\n')
console.log(`${path.relative(process.cwd(), out)}: ${lines.length - 2} years from astronomy-engine ${version} and astronomia ${meeusVersion}`)
