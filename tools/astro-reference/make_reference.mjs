// Writes tests/astro/reference_riseset.csv: sunrise, sunset, moonrise and moonset for a set of
// places and local days, computed by astronomy-engine (an independent ephemeris, MIT licence).
//
//   cd tools/astro-reference && npm install && node make_reference.mjs
//
// Each row is one local mean day: it starts at 0h local mean time, jd = 0h UT − longitude/360,
// and lasts one day.  Instants are Julian dates (UT); an empty field means the event does not
// happen within that day, and a day with two of them (a Moon near the polar circles) lists both,
// separated by ';'.  Twilight begins and ends when the Sun's centre
// rises or sinks through −18°.  sun_noon_altitude is the Sun's refracted altitude at local mean noon.
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import * as Astronomy from 'astronomy-engine'
import { allWithinDay as withinDay, J2000 } from './within_day.mjs'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(here, '../../tests/astro/reference_riseset.csv')
const version = JSON.parse(fs.readFileSync(path.join(here, 'node_modules/astronomy-engine/package.json'))).version

// From the equator to beyond both polar circles, both hemispheres, both sides of the date line.
const places = [
  ['quito', -0.18, -78.47],
  ['singapore', 1.35, 103.82],
  ['kiritimati', 1.87, -157.4],
  ['honolulu', 21.31, -157.86],
  ['apia', -13.83, -171.76],
  ['suva', -18.14, 178.44],
  ['sydney', -33.87, 151.21],
  ['capetown', -33.92, 18.42],
  ['greenwich', 51.48, 0.0],
  ['ushuaia', -54.8, -68.3],
  ['anchorage', 61.22, -149.9],
  ['reykjavik', 64.15, -21.94],
  ['tromso', 69.65, 18.96],
  ['longyearbyen', 78.22, 15.65],
  ['mcmurdo', -77.85, 166.67],
]
const years = [1900, 1925, 1950, 1975, 2000, 2025, 2050, 2075, 2100]
const days = [[1, 5], [3, 20], [5, 9], [6, 21], [8, 2], [9, 23], [11, 14], [12, 21]]

// Days on which a Moon event falls within minutes of 0h UT at latitudes near 60°, where the
// rise/transit/set refinement alone does not settle.
const edgeDays = [
  ['edge60', 60.0, 0.0, [[2024, 7, 4]]],
  ['edge60n', 60.25, 0.0, [[2024, 6, 7]]],
  ['edge61', 61.25, 0.0, [[2024, 7, 5]]],
  ['edge61n', 61.5, 0.0, [[2024, 9, 25]]],
]

// Every instant found by search within [startJd, startJd + 1], joined by ';' (most days have one).
function allWithinDay (search, startJd) {
  return withinDay(search, startJd).map((jd) => jd.toFixed(6)).join(';')
}

function event (body, observer, direction, startJd) {
  return allWithinDay((start, days) => Astronomy.SearchRiseSet(body, observer, direction, start, days), startJd)
}

// When the Sun's centre passes 18° below the horizon (no refraction there).
function twilight (observer, direction, startJd) {
  return allWithinDay((start, days) => Astronomy.SearchAltitude(Astronomy.Body.Sun, observer, direction, start, days, -18.0), startJd)
}

let text = `# astronomy-engine ${version}; place,latitude,longitude,jd,sunrise,sunset,moonrise,moonset,twilight_begin,twilight_end,sun_noon_altitude\n`
const rows = []
for (const [name, lat, lon] of places)
  for (const year of years) for (const [month, day] of days) rows.push([name, lat, lon, year, month, day])
for (const [name, lat, lon, dates] of edgeDays)
  for (const [year, month, day] of dates) rows.push([name, lat, lon, year, month, day])

for (const [name, lat, lon, year, month, day] of rows) {
  const observer = new Astronomy.Observer(lat, lon, 0)
  const midnightUt = Astronomy.MakeTime(new Date(Date.UTC(year, month - 1, day)))
  const jd = midnightUt.ut + J2000 - lon / 360.0
  const noon = Astronomy.MakeTime(jd + 0.5 - J2000)
  const eq = Astronomy.Equator(Astronomy.Body.Sun, noon, observer, true, true)
  const hor = Astronomy.Horizon(noon, observer, eq.ra, eq.dec, 'normal')
  const row = [name, lat, lon, jd.toFixed(6),
    event(Astronomy.Body.Sun, observer, +1, jd),
    event(Astronomy.Body.Sun, observer, -1, jd),
    event(Astronomy.Body.Moon, observer, +1, jd),
    event(Astronomy.Body.Moon, observer, -1, jd),
    twilight(observer, +1, jd),
    twilight(observer, -1, jd),
    hor.altitude.toFixed(3)]
  text += row.join(',') + '\n'
}
fs.writeFileSync(out, text)
console.log(`wrote ${out}`)
