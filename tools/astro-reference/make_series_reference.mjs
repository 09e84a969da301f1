// Writes tests/astro/reference_series.csv: the heliocentric Earth from the full VSOP87B series and
// the geocentric Moon from the full ELP/MPP02 series, evaluated by astronomia's own code, for
// checking the truncated tables and our evaluation of them.
//
//   cd tools/astro-reference && npm install && node make_series_reference.mjs
//
// Columns: jd (TT); Earth longitude and latitude (radians, ecliptic and equinox J2000) and
// radius (AU); Moon longitude and latitude (radians, ecliptic and mean equinox of date) and
// distance (km).
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { elp, planetposition } from 'astronomia'
import vsop from 'astronomia/data/vsop87Bearth'
import elpFull from 'astronomia/data/elpMppDeFull'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(here, '../../tests/astro/reference_series.csv')
const version = JSON.parse(fs.readFileSync(path.join(here, 'node_modules/astronomia/package.json'))).version

const earth = new planetposition.Planet(vsop)
const moon = new elp.Moon(elpFull)
let text = `# astronomia ${version}, full VSOP87B and ELP/MPP02; jd_tt,earth_lon,earth_lat,earth_au,moon_lon,moon_lat,moon_km\n`
// Every 733.37 days from 1900 to 2100, so that the instants fall at all phases and hours.
for (let jd = 2415020.5; jd <= 2488069.5; jd += 733.37) {
  const e = earth.position2000(jd)
  const m = moon.position(jd)
  text += [jd.toFixed(5), e._ra.toFixed(12), e._dec.toFixed(12), e.range.toFixed(12),
    m._ra.toFixed(12), m._dec.toFixed(12), m.range.toFixed(6)].join(',') + '\n'
}
fs.writeFileSync(out, text)
console.log(`wrote ${out}`)
