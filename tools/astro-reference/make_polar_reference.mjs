// Writes tests/astro/reference_polar.csv: sunrise, sunset, moonrise, moonset and the −18°
// twilight crossings for every local day of two whole years, at eight places from 60° to 89° in
// both hemispheres and three mid-latitude controls, computed by astronomy-engine (an independent
// ephemeris, MIT licence).  2025 is near a major lunar standstill (the Moon's declination reaches
// ±28.7°), 2015 near a minor one (±18.2°).
//
//   cd tools/astro-reference && npm install && node make_polar_reference.mjs
//
// Each row is one local mean day: jd = 0h UT − longitude/360, lasting one day.  The events are
// seconds after jd (0.1 s); a day with several of one kind lists them all, separated by ';';
// an empty field means none within the day.  Rise and set are when the upper limb touches the
// horizon with 34′ of refraction; twilight when the Sun's centre passes −18°.
// The last three columns say how near the day comes to being ambiguous: for the Sun's rise and
// set, the Moon's, and the twilight, the smallest distance (degrees) between the horizon altitude
// and the body's altitude at any turning point of its altitude within the day.  Where that is
// under a hundredth of a degree, whether a brief pair of crossings happens at all is beyond what
// two ephemerides can agree on.
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import * as Astronomy from 'astronomy-engine'
import { allWithinDay as withinDay, J2000 } from './within_day.mjs'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(here, '../../tests/astro/reference_polar.csv')
const version = JSON.parse(fs.readFileSync(path.join(here, 'node_modules/astronomy-engine/package.json'))).version

const places = [
  ['n60', 60.17, 24.94],
  ['n66', 66.56, 25.73],
  ['n70', 69.65, 18.96],
  ['n78', 78.22, 15.65],
  ['n89', 89.0, -150.0],
  ['s66', -66.28, 110.53],
  ['s78', -77.85, 166.67],
  ['s89', -89.0, 0.0],
  ['mid40', 40.42, -3.7],
  ['mid51', 51.48, 0.0],
  ['mids34', -33.87, 151.21],
]
const years = [2015, 2025]

const SUN_RADIUS_AU = 695700.0 / Astronomy.KM_PER_AU
const MOON_RADIUS_AU = 1738.1 / Astronomy.KM_PER_AU
const REFRACTION = 34 / 60

// Every event within the day, as seconds after its start.
function allWithinDay (search, startJd) {
  return withinDay(search, startJd).map((jd) => ((jd - startJd) * 86400).toFixed(1)).join(';')
}

// The altitude (centre, topocentric, unrefracted, plus the semidiameter when radius is given)
// less the target altitude.
function altitudeAbove (body, observer, radiusAu, target) {
  return (jd) => {
    const time = Astronomy.MakeTime(jd - J2000)
    const eq = Astronomy.Equator(body, time, observer, true, true)
    const hor = Astronomy.Horizon(time, observer, eq.ra, eq.dec)
    return hor.altitude + (radiusAu > 0 ? Astronomy.RAD2DEG * Math.asin(radiusAu / eq.dist) : 0) - target
  }
}

// The smallest |f| at a turning point of f within [jd, jd + 1]: samples every 10 minutes, each
// turning point refined by golden-section search.
function nearestGraze (f, jd) {
  const step = 10 / 1440
  const t = []
  const v = []
  for (let i = -1; i <= 145; ++i) { t.push(jd + i * step); v.push(f(jd + i * step)) }
  let best = 99
  for (let i = 1; i + 1 < t.length; ++i) {
    const max = v[i] >= v[i - 1] && v[i] >= v[i + 1]
    const min = v[i] <= v[i - 1] && v[i] <= v[i + 1]
    if (!max && !min) continue
    if (Math.abs(v[i]) > 1.0) { best = Math.min(best, Math.abs(v[i])); continue }
    const sign = max ? -1 : 1
    let a = t[i - 1]
    let b = t[i + 1]
    const g = (Math.sqrt(5) - 1) / 2
    let c = b - g * (b - a)
    let d = a + g * (b - a)
    let fc = sign * f(c)
    let fd = sign * f(d)
    while (b - a > 1e-5) {
      if (fc < fd) { b = d; d = c; fd = fc; c = b - g * (b - a); fc = sign * f(c) } else { a = c; c = d; fc = fd; d = a + g * (b - a); fd = sign * f(d) }
    }
    const tm = 0.5 * (a + b)
    if (tm < jd || tm > jd + 1) continue
    best = Math.min(best, Math.abs(f(tm)))
  }
  return best.toFixed(4)
}

let text = `# astronomy-engine ${version}; every local day of ${years.join(' and ')}; events in seconds after jd\n`
text += '# place,latitude,longitude,jd,sunrise,sunset,moonrise,moonset,twilight_begin,twilight_end,sun_graze,moon_graze,twilight_graze\n'
for (const [name, lat, lon] of places) {
  const observer = new Astronomy.Observer(lat, lon, 0)
  const sun = altitudeAbove(Astronomy.Body.Sun, observer, SUN_RADIUS_AU, -REFRACTION)
  const moon = altitudeAbove(Astronomy.Body.Moon, observer, MOON_RADIUS_AU, -REFRACTION)
  const night = altitudeAbove(Astronomy.Body.Sun, observer, 0, -18.0)
  for (const year of years) {
    const first = Astronomy.MakeTime(new Date(Date.UTC(year, 0, 1))).ut + J2000
    const last = Astronomy.MakeTime(new Date(Date.UTC(year + 1, 0, 1))).ut + J2000
    for (let day = first; day < last; day += 1) {
      const jd = day - lon / 360.0
      const rise = (body, direction) => allWithinDay((s, n) => Astronomy.SearchRiseSet(body, observer, direction, s, n), jd)
      const twilight = (direction) => allWithinDay((s, n) => Astronomy.SearchAltitude(Astronomy.Body.Sun, observer, direction, s, n, -18.0), jd)
      const row = [name, lat, lon, jd.toFixed(6),
        rise(Astronomy.Body.Sun, +1), rise(Astronomy.Body.Sun, -1),
        rise(Astronomy.Body.Moon, +1), rise(Astronomy.Body.Moon, -1),
        twilight(+1), twilight(-1),
        nearestGraze(sun, jd), nearestGraze(moon, jd), nearestGraze(night, jd)]
      text += row.join(',') + '\n'
    }
  }
  console.error(`${name} done`)
}
fs.writeFileSync(out, text)
console.log(`wrote ${out}`)
