// Every instant a search finds within the day [startJd, startJd + 1], as Julian dates (UT).
import * as Astronomy from 'astronomy-engine'

export const J2000 = 2451545.0

export function allWithinDay (search, startJd) {
  const found = []
  let from = startJd
  for (;;) {
    const time = search(Astronomy.MakeTime(from - J2000), startJd + 1.0 - from)
    if (time === null || time.ut + J2000 > startJd + 1.0) break
    found.push(time.ut + J2000)
    from = time.ut + J2000 + 0.01
  }
  return found
}
