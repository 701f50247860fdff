#!/usr/bin/python3
# Writes sky-reference.csv: the sun's and the moon's apparent topocentric azimuth and elevation
# (refraction of 1010 hPa and 15 degrees C, as SkyCalcul takes it) and the moon's illuminated
# fraction, computed by PyEphem (Debian's python3-ephem) for fixed sites and pseudo-random UTC
# times of 2025 to 2034. Made once and committed; to make it again:
#   apt-get install python3-ephem
#   /usr/bin/python3 tests/unit/geometry/data/make-sky-reference.py > tests/unit/geometry/data/sky-reference.csv
import calendar
import math
import random

import ephem

SITES = [
    ("Paris", 48.858258, 2.295202),
    ("Reykjavik", 64.1466, -21.9426),
    ("Quito", -0.1807, -78.4678),
    ("Sydney", -33.8688, 151.2093),
    ("Anchorage", 61.2181, -149.9003),
    ("Cape Town", -33.9249, 18.4241),
    ("Tromso", 69.6492, 18.9553),
]

rng = random.Random(22)
first = calendar.timegm((2025, 1, 1, 0, 0, 0))
last = calendar.timegm((2035, 1, 1, 0, 0, 0))
print("site,latitude,longitude,utc,sun azimuth,sun elevation,moon azimuth,moon elevation,"
      "moon illuminated")
times = [calendar.timegm((2027, 3, 20, 11, 0, 0)), calendar.timegm((2027, 3, 20, 23, 0, 0))]
for name, lat, lon in SITES:
    for utc in times + [rng.randrange(first, last) for _ in range(40)]:
        o = ephem.Observer()
        o.lat = str(lat)
        o.lon = str(lon)
        o.elevation = 0
        o.pressure = 1010
        o.temp = 15
        o.date = ephem.Date((1970, 1, 1)) + utc / 86400.0
        sun = ephem.Sun(o)
        moon = ephem.Moon(o)
        print("%s,%.6f,%.6f,%d,%.5f,%.5f,%.5f,%.5f,%.5f" % (
            name, lat, lon, utc, math.degrees(sun.az), math.degrees(sun.alt),
            math.degrees(moon.az), math.degrees(moon.alt), moon.moon_phase))
